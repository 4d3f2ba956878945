// The floor for a Qt Widgets program of Ondravik's shape: a plain window of the same
// client size and font holding the same widgets at the same places (eleven painted
// rectangles, seven captioned labels, seven line edits, a text area and six buttons),
// with no behaviour at all. It ends once drawn for the first time, like bench_startup.

#include "FirstPaint.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class Rectangle : public QWidget {
public:
    Rectangle(QWidget* parent, QRect box, QRgb fill) : QWidget(parent), fill_(fill) {
        setGeometry(box);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(fill_)); }

private:
    QRgb fill_;
};

struct Box {
    int x, y, w, h;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList song = {QStringLiteral("AR PL UMing CN")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    font.setStyleStrategy(QFont::NoAntialias);
    window.setFont(font);

    const struct {
        Box box;
        QRgb fill;
    } rectangles[] = {
        {{7, 8, 98, 321}, 0xE0E0E0},    {{8, 9, 97, 97}, 0x000000},
        {{8, 9, 89, 89}, 0xC0C0C0},     {{16, 17, 81, 81}, 0x808080},
        {{16, 17, 73, 73}, 0xFFFFFF},   {{24, 25, 65, 65}, 0xC0C0C0},
        {{8, 137, 97, 193}, 0x000000},  {{8, 137, 89, 185}, 0xC0C0C0},
        {{16, 145, 81, 177}, 0x808080}, {{16, 145, 73, 169}, 0xFFFFFF},
        {{24, 153, 65, 161}, 0xC0C0C0},
    };
    for (const auto& r : rectangles)
        new Rectangle(&window, QRect(r.box.x, r.box.y, r.box.w, r.box.h), r.fill);

    const char16_t* captions[] = {u"表面颜色： #", u"箭头颜色： #", u"高亮颜色： #",
                                  u"高亮颜色2  #", u"阴影颜色： #", u"阴影颜色2  #",
                                  u"滑道颜色： #"};
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(QString::fromUtf16(captions[i]), &window);
        label->setGeometry(116, 12 + 24 * i, 72, 12);
        label->setAutoFillBackground(true);
    }
    (new QPlainTextEdit(&window))->setGeometry(112, 181, 305, 148);
    for (int i = 0; i < 7; ++i) {
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(188, 8 + 24 * i, 101, 20);
        edit->setMaxLength(6);
        edit->setText(QStringLiteral("C0C0C0"));
    }
    const char16_t* buttons[] = {u"生成CSS代码", u"复 制 代 码", u"存为CSS文件",
                                 u"关于本程序",  u"提 示 信 息", u"退 出 程 序"};
    for (int i = 0; i < 6; ++i)
        (new QPushButton(QString::fromUtf16(buttons[i]), &window))
            ->setGeometry(317, 8 + 28 * i, 99, 25);

    window.setFixedSize(423, 338);
    QuitAfterFirstPaint(&window);
    window.show();
    return app.exec();
}
