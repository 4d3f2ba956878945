#pragma once
// What assistive technology (a screen reader on the accessibility bus) sees of the program.
//
// - Graphic controls are pictures the user clicks, so each is shown as a push button whose
//   Press action does what a click on it does. Its area is the largest rectangle of the
//   points where the form routes a click to it, so that a screen reader clicking the
//   middle of that area (as Orca does) reaches the control itself and not one stacked
//   over it. They take no focus, so the Tab order stays the form's.
// - A form is shown as a window, and the object at a point is its topmost graphic
//   control, as for the mouse.
// - A line edit labelled by a caption is named as its label is: by the label's own
//   accessible name, else by the caption's words, without the colon, symbols and blanks
//   that end it on screen and without a shortcut's "&" ("表面颜色： #" names "表面颜色",
//   "&HTML:" names "HTML"). Its whole text is one run of text attributes: Qt reports
//   runs of no length, from which Orca builds the spoken line one character short.
// - Announce() has a screen reader say a message, as a notification.

#include <QString>
#include <QWidget>

// Makes Qt ask this layer for the accessibility interfaces of forms, graphic controls
// and line edits. Called once where the application starts; safe to call again.
void InstallAccessibleInterfaces();

// The words of a caption that labels a field: the caption without what ends it on screen
// (blanks, punctuation and symbols such as "：" and "#").
QString CaptionWords(const QString& caption);

// The name a screen reader gives a control.
QString AccessibleName(QWidget* control);

// Has a screen reader say the message now: a notification shown in the window. Nothing
// changes on screen.
void Announce(QWidget* window, const QString& message);

// The notification Announce() shows: a child of the window without size that draws
// nothing and takes no input.
class TNotice : public QWidget {
    Q_OBJECT
public:
    explicit TNotice(QWidget* parent);
};
