#include "vcl/Accessible.h"

#include "vcl/Form.h"
#include "vcl/GraphicControl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <vector>

namespace {

class AccessibleForm : public QAccessibleWidget {
public:
    explicit AccessibleForm(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

    // Qt answers with the first child whose box holds the point, which is the lowest of
    // the stacked pictures; the mouse goes to the topmost one.
    QAccessibleInterface* childAt(int x, int y) const override {
        auto* form = static_cast<TForm*>(widget());
        const QPoint point = form->mapFromGlobal(QPoint(x, y));
        if (!form->rect().contains(point))
            return nullptr;
        QWidget* control = form->ControlAt(point);
        while (control && control->parentWidget() != form)
            control = control->parentWidget();
        return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    }
};

// A caption as it reads: without the "&" that marks its shortcut key ("&&" is a plain "&").
QString WithoutMnemonic(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i == caption.size())
            break;
        text += caption.at(i);
    }
    return text;
}

// The points of a control's box where its form routes the pointer to it: the box less
// every control that takes pointer events itself (fields, buttons) and every graphic
// control stacked above it. In the form's coordinates.
QRegion OwnedRegion(const QWidget* control) {
    QRegion owned(control->geometry());
    const QWidget* form = control->parentWidget();
    if (!form)
        return owned;
    bool above = false;
    for (const QObject* child : form->children()) {
        if (child == control) {
            above = true;
            continue;
        }
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (!widget || !widget->isVisible())
            continue;
        if (above || !widget->testAttribute(Qt::WA_TransparentForMouseEvents))
            owned -= widget->geometry();
    }
    return owned;
}

// The largest rectangle inside a region (the first of equal ones, from the top left),
// or an empty one for an empty region.
QRect LargestRectangle(const QRegion& region) {
    const QRect bounds = region.boundingRect();
    QRect best;
    std::vector<int> height(size_t(bounds.width()) + 1, 0); // the last column stays 0
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        for (int i = 0; i < bounds.width(); ++i)
            height[size_t(i)] =
                region.contains(QPoint(bounds.left() + i, y)) ? height[size_t(i)] + 1 : 0;
        // The largest rectangle under the histogram of column heights ending at this row.
        std::vector<int> starts;
        for (int i = 0; i <= bounds.width(); ++i) {
            while (!starts.empty() && height[size_t(starts.back())] >= height[size_t(i)]) {
                const int h = height[size_t(starts.back())];
                starts.pop_back();
                const int left = starts.empty() ? 0 : starts.back() + 1;
                const int w = i - left;
                if (qint64(w) * h > qint64(best.width()) * best.height())
                    best = QRect(bounds.left() + left, y - h + 1, w, h);
            }
            starts.push_back(i);
        }
    }
    return best;
}

// The area a graphic control reports, in its form's coordinates: the largest rectangle
// of points that are its own, so that its middle, and every other point of it, reaches
// the control. A control covered all over reports its box.
QRect OwnedRect(const QWidget* control) {
    const QRect rect = LargestRectangle(OwnedRegion(control));
    return rect.isEmpty() ? control->geometry() : rect;
}

class AccessibleGraphicControl : public QAccessibleWidget {
public:
    explicit AccessibleGraphicControl(TGraphicControl* control)
        : QAccessibleWidget(control, QAccessible::Button) {}

    QRect rect() const override {
        const QWidget* control = widget();
        const QWidget* form = control->parentWidget();
        if (!control->isVisible() || !form)
            return QAccessibleWidget::rect();
        const QRect owned = OwnedRect(control);
        return QRect(form->mapToGlobal(owned.topLeft()), owned.size());
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // Like Qt's own buttons, the press runs after the request has been answered: the
    // handler may open a modal dialog, and the screen reader must not wait for it.
    void doAction(const QString& actionName) override {
        if (actionName != pressAction())
            return;
        QPointer<TGraphicControl> control = static_cast<TGraphicControl*>(widget());
        QTimer::singleShot(0, control, [control] {
            // A click is refused while a modal window is up; so is a press, even one
            // asked for before the window came up.
            if (!control || !control->isVisible() || QApplication::activeModalWidget())
                return;
            // The middle of the reported area, where a screen reader's click lands too.
            const QPoint point = OwnedRect(control).center() - control->pos();
            control->MouseUp(mbLeft, 0, point.x(), point.y());
        });
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A line edit as Qt shows it, but named by its caption's words and with its whole text
// as one run of text attributes (see the header).
class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            if (widget()->accessibleName().isEmpty())
                if (const QLabel* label = Caption())
                    return label->accessibleName().isEmpty()
                               ? CaptionWords(WithoutMnemonic(label->text()))
                               : label->accessibleName();
            break;
        case QAccessible::Value:
            return Shown();
        case QAccessible::Description:
            if (widget()->accessibleDescription().isEmpty())
                return Edit()->placeholderText();
            break;
        default:
            break;
        }
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value && !Edit()->isReadOnly())
            Edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (Edit()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        state.selectableText = true;
        if (Edit()->echoMode() != QLineEdit::Normal)
            state.passwordEdit = true;
        return state;
    }

    // --- text -------------------------------------------------------------------------

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit()->hasSelectedText())
            return;
        *startOffset = Edit()->selectionStart();
        *endOffset = Edit()->selectionEnd();
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Edit()->text().size()); }

    // Where a character stands on screen: the field's text starts at the left of its
    // contents rectangle, inside Qt's margin of 2 pixels, and each character takes its
    // advance in the field's font. (A text wider than the field scrolls; this then
    // places the characters from the text's start.)
    QRect characterRect(int offset) const override {
        const QString shown = Shown();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QLineEdit* edit = Edit();
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        const QRect contents = edit->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins());
        const QFontMetrics metrics(edit->font());
        int x = contents.left() + 2 + metrics.horizontalAdvance(shown.left(offset));
        const int width = metrics.horizontalAdvance(shown.mid(offset, 1));
        const int lineWidth = metrics.horizontalAdvance(shown);
        if (edit->alignment() & Qt::AlignRight)
            x += contents.width() - 4 - lineWidth;
        else if (edit->alignment() & Qt::AlignHCenter)
            x += (contents.width() - 4 - lineWidth) / 2;
        const int y = contents.top() + (contents.height() - metrics.height() + 1) / 2;
        return QRect(edit->mapToGlobal(QPoint(x, y)), QSize(width, metrics.height()));
    }

    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int) override { Edit()->setCursorPosition(startIndex); }

    // The field's whole text is one run: a field has no formatting of its own.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = count;
        return {};
    }

    // --- editing ----------------------------------------------------------------------

    void deleteText(int startOffset, int endOffset) override {
        if (Edit()->isReadOnly())
            return;
        Edit()->setSelection(startOffset, endOffset - startOffset);
        Edit()->del();
    }
    void insertText(int offset, const QString& text) override {
        if (Edit()->isReadOnly())
            return;
        Edit()->setCursorPosition(offset);
        Edit()->insert(text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (Edit()->isReadOnly())
            return;
        Edit()->setSelection(startOffset, endOffset - startOffset);
        Edit()->insert(text);
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
    // The label whose buddy the field is, as Qt finds it: among the field's siblings.
    const QLabel* Caption() const {
        const QWidget* parent = widget()->parentWidget();
        if (!parent)
            return nullptr;
        for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == widget())
                return label;
        return nullptr;
    }
    // The text as the field shows it: nothing of a password.
    QString Shown() const {
        return Edit()->echoMode() == QLineEdit::Normal ? Edit()->text() : QString();
    }
};

class AccessibleNotice : public QAccessibleWidget {
public:
    explicit AccessibleNotice(QWidget* notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}
};

// Qt asks for each class name of an object in turn, the most derived first.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("TGraphicControl"))
        if (auto* control = qobject_cast<TGraphicControl*>(object))
            return new AccessibleGraphicControl(control);
    if (className == QLatin1String("TForm"))
        if (auto* form = qobject_cast<TForm*>(object))
            return new AccessibleForm(form);
    if (className == QLatin1String("QLineEdit"))
        if (auto* edit = qobject_cast<QLineEdit*>(object))
            return new AccessibleLineEdit(edit);
    if (className == QLatin1String("TNotice"))
        if (auto* notice = qobject_cast<TNotice*>(object))
            return new AccessibleNotice(notice);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

QString CaptionWords(const QString& caption) {
    qsizetype end = caption.size();
    while (end > 0) {
        const QChar c = caption.at(end - 1);
        // A closing bracket or quote belongs to the words ("HTML(H)：" is "HTML(H)").
        const bool closing = c.category() == QChar::Punctuation_Close ||
                             c.category() == QChar::Punctuation_FinalQuote;
        if (closing || !(c.isSpace() || c.isPunct() || c.isSymbol()))
            break;
        --end;
    }
    return caption.left(end);
}

QString AccessibleName(QWidget* control) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    return iface ? iface->text(QAccessible::Name) : QString();
}

TNotice::TNotice(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
}

void Announce(QWidget* window, const QString& message) {
    auto* notice = window->findChild<TNotice*>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new TNotice(window);
    // A screen reader speaks a notification as it is shown: hidden and shown again, the
    // same notice says each message, a repeated one included.
    notice->hide();
    notice->setAccessibleName(message);
    notice->show();
}
