#pragma once
// What assistive technology (a screen reader on the accessibility bus) sees of a form.
//
// Qt shows a plain QWidget as an unnamed filler without actions. Graphic controls are
// pictures the user clicks, so each is shown as a push button whose Press action does
// what a click on it does: its release handler runs, at a point where the form would
// route a click to it. They take no focus, so the Tab order stays the form's. A form is
// shown as a window, and the object at a point is its topmost graphic control, as for
// the mouse.

// Makes Qt ask this layer for the accessibility interfaces of forms and graphic
// controls. Safe to call more than once; every form calls it when it is built.
void InstallAccessibleInterfaces();
