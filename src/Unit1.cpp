/*
 * Runs a window where seven scroll-bar colours are edited on a picture or as hex codes, then
 * turned into CSS. The texts of the entry fields are what the generators read; the shapes' brushes
 * and ArrowColor follow them. Start-up, typing and the colour dialog all end in a field's text,
 * whose change handler goes through CompleteCode and recolours the matching part once the code is
 * complete. Both generators run only after CheckInput: one fills Memo1, the other puts a modern
 * sheet on the clipboard. Copy and save work from Memo1, not from the fields.
 */
#include "Unit1.h"

#include "vcl/Accessible.h"
#include "vcl/Clipbrd.h"
#include "vcl/Exceptions.h"
#include "vcl/Handler.h"
#include "vcl/Sound.h"
#include "vcl/SysUtils.h"

#include <QPolygon>
#include <QRegion>

TForm1* Form1 = nullptr;

// The key filter's state, shared by the seven entry fields: a refused character waiting
// to be undone, and the text its field held just before it.
static int RevertPending = 0;
// Meaningful only while RevertPending is nonzero; EditKeyPress sets the two together.
static QString TextBeforeKey;

namespace {

// All three bytes are equal, so the value reads the same in TColor's blue-green-red order as in a
// CSS code.
constexpr TColor LabelHighlight = 0xEEEEEE;

// The arrow glyph, apex up, in the coordinates of the 24 x 24 Arrow box.
constexpr QPoint ArrowPoints[] = {{12, 0}, {0, 24}, {24, 24}};

} // namespace

// A TColor holds blue in bits 16 to 23, green in bits 8 to 15 and red in the low byte, the reverse
// of a CSS code, so the bytes are separated and written red first: 0x4080FF gives FF8040. Bits
// above 23 are dropped.
QString ColorToCode(TColor Color) {
    const int blue = (Color >> 16) & 0xFF;
    const int green = (Color >> 8) & 0xFF;
    const int red = Color & 0xFF;
    return IntToHex(red, 2) + IntToHex(green, 2) + IntToHex(blue, 2);
}

// The inverse of ColorToCode. Trailing zeros put each pair of digits in its byte, so the three
// values can simply be added: FF8040 gives 0x400000 + 0x8000 + 0xFF = 0x4080FF. The code must have
// at least six characters, without a leading #; those after the sixth are not read. A pair that is
// not hex makes StrToInt throw, and CompleteCode catches that.
TColor CodeToColor(const QString& Code) {
    const int blue = StrToInt(QStringLiteral("0x") + Code.mid(4, 2) + QStringLiteral("0000"));
    const int green = StrToInt(QStringLiteral("0x") + Code.mid(2, 2) + QStringLiteral("00"));
    const int red = StrToInt(QStringLiteral("0x") + Code.mid(0, 2));
    return blue + green + red;
}

// Builds the sheet from codes without a leading #, which go into the text as they are. All seven
// parameters are strings, so the compiler cannot notice two swapped arguments. The glyph rules set
// background-image alone, which keeps the colour, no-repeat and centring from the shared thumb and
// button rule. In that rule border-color runs top, right, bottom, left, so Light3D gets the top
// and left edges and DShadow the right and bottom; the two inset shadows repeat this one pixel
// further in with HLight and Shadow.
QString ModernCSS(const QString& Face, const QString& Arrow, const QString& HLight,
                  const QString& Light3D, const QString& Shadow, const QString& DShadow,
                  const QString& Track) {
    // An arrow button's glyph: a triangle in the arrow colour, centred in the 14 x 14
    // inside of the button's border.
    const auto glyph = [&Arrow](const char* part, const char* path) {
        // The # of the fill colour is written %23 because a bare # would start the fragment of the
        // data URL and cut the image short. The pieces are joined with + rather than arg(), which
        // would take %23 for a place marker. As an example of a path, M3 9h8L7 5z runs (3,9),
        // (11,9), (7,5): a triangle pointing up whose bounding box is centred on (7,7).
        return QStringLiteral("::-webkit-scrollbar-button:") + QLatin1String(part) +
               QStringLiteral(
                   " { background-image: url(\"data:image/svg+xml,<svg "
                   "xmlns='http://www.w3.org/2000/svg' width='14' height='14'><path d='") +
               QLatin1String(path) + QStringLiteral("' fill='%23") + Arrow +
               QStringLiteral("' shape-rendering='crispEdges'/></svg>\"); }");
    };
    // Chromium honours scrollbar-color since version 121 and then drops every
    // ::-webkit-scrollbar part, so the standard property is set only where the parts are
    // not known. Firefox claims ::-webkit-scrollbar itself (it styles nothing with it)
    // but not ::-webkit-scrollbar-thumb, hence the thumb in the guard.
    const QStringList lines = {
        QStringLiteral("/* Scroll bars in the colours of the picture, for today's browsers */"),
        QStringLiteral("/* Chromium, Edge, Safari: every part, bevelled */"),
        QStringLiteral("::-webkit-scrollbar { width: 16px; height: 16px; background: #%1; }")
            .arg(Track),
        QStringLiteral("::-webkit-scrollbar-corner { background: #%1; }").arg(Face),
        QStringLiteral("::-webkit-scrollbar-button:single-button { display: block; width: 16px; "
                       "height: 16px; }"),
        QStringLiteral("::-webkit-scrollbar-thumb, ::-webkit-scrollbar-button {"),
        QStringLiteral("  background: #%1 no-repeat center;").arg(Face),
        QStringLiteral("  border: 1px solid;"),
        QStringLiteral("  border-color: #%1 #%2 #%2 #%1;").arg(Light3D, DShadow),
        QStringLiteral("  box-shadow: inset 1px 1px #%1, inset -1px -1px #%2;").arg(HLight, Shadow),
        QStringLiteral("}"),
        glyph("vertical:decrement", "M3 9h8L7 5z"),
        glyph("vertical:increment", "M3 5h8L7 9z"),
        glyph("horizontal:decrement", "M9 3v8L5 7z"),
        glyph("horizontal:increment", "M5 3v8L9 7z"),
        QStringLiteral("/* Firefox: face and track only (Chromium would drop the parts above) */"),
        QStringLiteral("@supports not selector(::-webkit-scrollbar-thumb) {"),
        QStringLiteral("  * { scrollbar-color: #%1 #%2; }").arg(Face, Track),
        QStringLiteral("}"),
    };
    // The join puts a line break only between lines, so the last one gets its own.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

TForm1::TForm1(QWidget* parent)
    : TForm(parent), CD1(std::make_unique<TColorDialog>(this)),
      SD1(std::make_unique<TSaveDialog>(this)) {
    // Creates the widgets of the form, so it has to come before Memo1 is used below and before
    // BindEvents connects them.
    setupUi(this);
    SD1->SetDefaultExt(QStringLiteral(".css"));
    SD1->SetFilter(QStringLiteral(".css File|*.css"));
    PopupMenu1 = new TPopupMenu(this);
    ModernCSS1 = new TMenuItem(this);
    ModernCSS1->SetCaption(QStringLiteral("复制为现代浏览器CSS"));
    PopupMenu1->Add(ModernCSS1);
    Memo1->SetPopupMenu(PopupMenu1);
    // Comes last because it also connects ModernCSS1, which must exist by then.
    BindEvents();
}

TForm1::~TForm1() = default;

void TForm1::BindEvents() {
    connect(this, &TForm::OnCreate, this, Handler(this, &TForm1::FormCreate));
    connect(this, &TForm::OnMouseMove, this, Handler(this, &TForm1::FormMouseMove));

    // Five parts are drawn as two shapes each, and both shapes share one pair of handlers, so
    // either half lights the same label and opens the dialog for the same field. Track is a single
    // shape.
    const struct {
        TShape* shape;
        void (TForm1::*move)(TObject*, TShiftState, int, int);
        void (TForm1::*up)(TObject*, TMouseButton, TShiftState, int, int);
    } shapes[] = {
        {Track, &TForm1::TrackMouseMove, &TForm1::TrackMouseUp},
        {DShadow1, &TForm1::DShadow1MouseMove, &TForm1::DShadow1MouseUp},
        {Light3D1, &TForm1::Light3D1MouseMove, &TForm1::Light3D1MouseUp},
        {Shadow1, &TForm1::Shadow1MouseMove, &TForm1::Shadow1MouseUp},
        {HLight1, &TForm1::HLight1MouseMove, &TForm1::HLight1MouseUp},
        {Face1, &TForm1::Face1MouseMove, &TForm1::Face1MouseUp},
        {DShadow2, &TForm1::DShadow1MouseMove, &TForm1::DShadow1MouseUp},
        {Light3D2, &TForm1::Light3D1MouseMove, &TForm1::Light3D1MouseUp},
        {Shadow2, &TForm1::Shadow1MouseMove, &TForm1::Shadow1MouseUp},
        {HLight2, &TForm1::HLight1MouseMove, &TForm1::HLight1MouseUp},
        {Face2, &TForm1::Face1MouseMove, &TForm1::Face1MouseUp},
    };
    for (const auto& s : shapes) {
        connect(s.shape, &TShape::OnMouseMove, this, Handler(this, s.move));
        connect(s.shape, &TShape::OnMouseUp, this, Handler(this, s.up));
    }
    // Arrow is a paint box, not a shape: it has no brush to hold its colour, so ArrowColor does
    // that and ArrowPaint draws it.
    connect(Arrow, &TPaintBox::OnMouseMove, this, Handler(this, &TForm1::ArrowMouseMove));
    connect(Arrow, &TPaintBox::OnMouseUp, this, Handler(this, &TForm1::ArrowMouseUp));
    connect(Arrow, &TPaintBox::OnPaint, this, Handler(this, &TForm1::ArrowPaint));

    const struct {
        TEdit* edit;
        void (TForm1::*change)(TObject*);
    } edits[] = {
        {EditFace, &TForm1::EditFaceChange},     {EditArrow, &TForm1::EditArrowChange},
        {EditHLight, &TForm1::EditHLightChange}, {Edit3DLight, &TForm1::Edit3DLightChange},
        {EditShadow, &TForm1::EditShadowChange}, {EditDshadow, &TForm1::EditDshadowChange},
        {EditTrack, &TForm1::EditTrackChange},
    };
    // Each field has its own change handler, but the key handlers are shared and work as a set:
    // OnKeyPress may arm the undo, OnChange carries it out, OnKeyDone disarms it. A field
    // connected without OnKeyDone could keep the undo armed after Escape and lose its next change.
    for (const auto& e : edits) {
        connect(e.edit, &TEdit::OnChange, this, Handler(this, e.change));
        connect(e.edit, &TEdit::OnKeyPress, this, Handler(this, &TForm1::EditKeyPress));
        connect(e.edit, &TEdit::OnKeyDone, this, Handler(this, &TForm1::EditKeyDone));
        connect(e.edit, &TEdit::OnDropDown, this, Handler(this, &TForm1::EditDropDown));
    }

    connect(Button1, &TButton::OnClick, this, Handler(this, &TForm1::Button1Click));
    connect(Button2, &TButton::OnClick, this, Handler(this, &TForm1::Button2Click));
    connect(Button3, &TButton::OnClick, this, Handler(this, &TForm1::Button3Click));
    connect(Button4, &TButton::OnClick, this, Handler(this, &TForm1::Button4Click));
    connect(Button5, &TButton::OnClick, this, Handler(this, &TForm1::Button5Click));
    connect(Button6, &TButton::OnClick, this, Handler(this, &TForm1::Button6Click));
    connect(ModernCSS1, &TMenuItem::OnClick, this, Handler(this, &TForm1::ModernCSS1Click));
}

// --- Start-up ---------------------------------------------------------------------

void TForm1::FormCreate(TObject*) {
    // Fills the fields from the colours the shapes were designed with. Each SetText that changes a
    // field fires its change handler, which also gives the second shape of a pair the colour of
    // the first. Arrow and dark shadow start from black instead of a brush, so the dark shadow
    // shapes take their colour from the field here.
    ArrowColor = clBlack;
    EditArrow->SetText(ColorToCode(0));
    EditShadow->SetText(ColorToCode(Shadow1->BrushColor()));
    EditHLight->SetText(ColorToCode(HLight1->BrushColor()));
    EditFace->SetText(ColorToCode(Face1->BrushColor()));
    Edit3DLight->SetText(ColorToCode(Light3D1->BrushColor()));
    EditTrack->SetText(ColorToCode(Track->BrushColor()));
    EditDshadow->SetText(ColorToCode(0));
}

// --- The picture ------------------------------------------------------------------

void TForm1::ArrowPaint(TObject*) {
    TCanvas& canvas = Arrow->Canvas();
    canvas.Pen.Color = ArrowColor;
    canvas.Brush.Color = ArrowColor;
    canvas.Polygon(ArrowPoints, 3);
}

// Tells the triangle from the rest of its rectangular box, using the same points ArrowPaint draws.
// Halfway down, at y = 12, the glyph spans roughly x = 6 to 18; the point (0, 0) is outside it.
bool TForm1::InArrowGlyph(int X, int Y) {
    const QRegion glyph(QPolygon(QList<QPoint>(std::begin(ArrowPoints), std::end(ArrowPoints))),
                        Qt::WindingFill);
    return glyph.contains(QPoint(X, Y));
}

void TForm1::LabelColor() {
    for (TLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7})
        label->SetColor(clBtnFace);
}

// Clears all seven labels first, so at most one is lit however the mouse got here.
void TForm1::HighlightLabel(TLabel* label) {
    LabelColor();
    label->SetColor(LabelHighlight);
}

void TForm1::Face1MouseMove(TObject*, TShiftState, int, int) {
    HighlightLabel(Label1);
}

void TForm1::ArrowMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
    // The corners of the box beside the triangle show the button's face, so they act as the face;
    // ArrowMouseUp makes the same test, which keeps the lit label and the colour picked in
    // agreement.
    if (!InArrowGlyph(X, Y)) {
        Face1MouseMove(Sender, Shift, X, Y);
        return;
    }
    HighlightLabel(Label2);
}

void TForm1::HLight1MouseMove(TObject*, TShiftState, int, int) {
    HighlightLabel(Label3);
}
void TForm1::Light3D1MouseMove(TObject*, TShiftState, int, int) {
    HighlightLabel(Label4);
}
void TForm1::Shadow1MouseMove(TObject*, TShiftState, int, int) {
    HighlightLabel(Label5);
}
void TForm1::DShadow1MouseMove(TObject*, TShiftState, int, int) {
    HighlightLabel(Label6);
}
void TForm1::TrackMouseMove(TObject*, TShiftState, int, int) {
    HighlightLabel(Label7);
}
// The mouse is over the form itself and not a part, so no label stays lit.
void TForm1::FormMouseMove(TObject*, TShiftState, int, int) {
    LabelColor();
}

// --- Picking a colour -------------------------------------------------------------

void TForm1::PickColor(TShape* first, TShape* second, TEdit* field) {
    CD1->SetColor(first->BrushColor());
    CD1->SetDescription(QStringLiteral("选择") + AccessibleName(field));
    if (!CD1->Execute())
        return;
    first->SetBrushColor(CD1->Color());
    if (second)
        second->SetBrushColor(CD1->Color());
    field->SetText(ColorToCode(first->BrushColor()));
}

void TForm1::Light3D1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    PickColor(Light3D1, Light3D2, Edit3DLight);
}

void TForm1::Face1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    PickColor(Face1, Face2, EditFace);
}

void TForm1::HLight1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    PickColor(HLight1, HLight2, EditHLight);
}

void TForm1::Shadow1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    PickColor(Shadow1, Shadow2, EditShadow);
}

void TForm1::DShadow1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    PickColor(DShadow1, DShadow2, EditDshadow);
}

void TForm1::TrackMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    PickColor(Track, nullptr, EditTrack);
}

void TForm1::ArrowMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!InArrowGlyph(X, Y)) {
        Face1MouseUp(Sender, Button, Shift, X, Y);
        return;
    }
    // The same steps as PickColor, with ArrowColor in place of a brush.
    CD1->SetColor(ArrowColor);
    CD1->SetDescription(QStringLiteral("选择") + AccessibleName(EditArrow));
    if (!CD1->Execute())
        return;
    ArrowColor = CD1->Color();
    EditArrow->SetText(ColorToCode(ArrowColor));
    ArrowPaint(nullptr);
}

// Alt+Down in a field picks its part's colour from the keyboard: the same dialog as a
// click on the part, and the same result.
void TForm1::EditDropDown(TObject* Sender) {
    // The face, shape and track handlers ignore the coordinates, so zeros will do. ArrowMouseUp
    // does not: it gets (12, 12), a point inside the triangle, because (0, 0) would open the
    // dialog for the face instead.
    if (Sender == EditFace)
        Face1MouseUp(Face1, mbLeft, 0, 0, 0);
    else if (Sender == EditArrow)
        ArrowMouseUp(Arrow, mbLeft, 0, ArrowPoints[0].x(), ArrowPoints[1].y() / 2);
    else if (Sender == EditHLight)
        HLight1MouseUp(HLight1, mbLeft, 0, 0, 0);
    else if (Sender == Edit3DLight)
        Light3D1MouseUp(Light3D1, mbLeft, 0, 0, 0);
    else if (Sender == EditShadow)
        Shadow1MouseUp(Shadow1, mbLeft, 0, 0, 0);
    else if (Sender == EditDshadow)
        DShadow1MouseUp(DShadow1, mbLeft, 0, 0, 0);
    else if (Sender == EditTrack)
        TrackMouseUp(Track, mbLeft, 0, 0, 0);
}

// --- The entry fields -------------------------------------------------------------

void TForm1::EditKeyPress(TObject* Sender, char& Key) {
    // Accepts hex digits in either case and the control characters of Ctrl+C (0x03), Ctrl+V (0x16)
    // and Backspace (0x08).
    const auto code = static_cast<unsigned char>(Key);
    const bool accepted = code == 0x03 || code == 0x16 || code == 0x08 ||
                          (code >= '0' && code <= '9') || (code >= 'A' && code <= 'F') ||
                          (code >= 'a' && code <= 'f');
    if (accepted)
        return;
    // Key is left as it is, so a refused character still reaches the field. The field's change
    // handler then puts back the text saved here. With 12 in the field, typing g gives 12g for a
    // moment, then 12 again.
    RevertPending = 1;
    TextBeforeKey = static_cast<TEdit*>(Sender)->Text();
}

void TForm1::EditKeyDone(TObject*) {
    // A refused character that changed its field has been undone by now, while the
    // field took it. One that changed nothing (Escape, a key into a full field) leaves
    // nothing pending, so it can never undo a later, unrelated change.
    RevertPending = 0;
}

// Undoes a refused character; any other change passes straight through. The flag is cleared only
// after SetText, so the nested call still finds it set, but by then the text equals TextBeforeKey,
// its own SetText changes nothing and the nesting stops there.
void TForm1::EditChange(TObject* Sender) {
    if (RevertPending == 0)
        return;
    auto* edit = static_cast<TEdit*>(Sender);
    // Read before the text is replaced, since that can move the caret.
    const int p = edit->SelStart();
    edit->SetText(TextBeforeKey); // re-enters this handler at once when the text differs
    RevertPending = 0;
    edit->SetSelStart(p);
    MessageBeep(0x00FFFFFF);
}

// The common first step of the seven change handlers: gives true and sets color only when the
// field holds a readable code. On false color is untouched, and the callers pass an uninitialised
// variable, so they must not use it then. The picture thus keeps its last complete colour while a
// code such as 12345 is being typed.
bool TForm1::CompleteCode(TObject* Sender, TColor& color) {
    // Has to precede reading the text, so that a refused character is gone before the code is
    // judged.
    EditChange(Sender);
    const QString code = static_cast<TEdit*>(Sender)->Text();
    if (code.size() < 6)
        return false;
    try {
        color = CodeToColor(code);
        return true;
    } catch (...) {
        return false; // only pasting can bring in such text; it stays and is not reported
    }
}

void TForm1::EditFaceChange(TObject* Sender) {
    TColor c;
    if (CompleteCode(Sender, c)) {
        Face1->SetBrushColor(c);
        Face2->SetBrushColor(c);
    }
}

void TForm1::EditArrowChange(TObject* Sender) {
    TColor c;
    if (CompleteCode(Sender, c)) {
        // There is no brush to trigger a redraw, so the glyph is painted by hand.
        ArrowColor = c;
        ArrowPaint(nullptr);
    }
}

void TForm1::EditHLightChange(TObject* Sender) {
    TColor c;
    if (CompleteCode(Sender, c)) {
        HLight1->SetBrushColor(c);
        HLight2->SetBrushColor(c);
    }
}

void TForm1::Edit3DLightChange(TObject* Sender) {
    TColor c;
    if (CompleteCode(Sender, c)) {
        Light3D1->SetBrushColor(c);
        Light3D2->SetBrushColor(c);
    }
}

void TForm1::EditShadowChange(TObject* Sender) {
    TColor c;
    if (CompleteCode(Sender, c)) {
        Shadow1->SetBrushColor(c);
        Shadow2->SetBrushColor(c);
    }
}

void TForm1::EditDshadowChange(TObject* Sender) {
    TColor c;
    if (CompleteCode(Sender, c)) {
        DShadow1->SetBrushColor(c);
        DShadow2->SetBrushColor(c);
    }
}

void TForm1::EditTrackChange(TObject* Sender) {
    TColor c;
    if (CompleteCode(Sender, c))
        Track->SetBrushColor(c);
}

// --- The CSS ----------------------------------------------------------------------

bool TForm1::CheckInput() {
    // Stops at the first field with fewer than six characters and moves the focus there, before
    // the caller shows its message, so the user is led to the field to complete.
    for (TEdit* edit :
         {EditFace, EditArrow, EditHLight, Edit3DLight, EditShadow, EditDshadow, EditTrack}) {
        if (edit->Text().size() < 6) {
            edit->SetFocus();
            return false;
        }
    }
    return true;
}

void TForm1::ReportIncompleteInput() {
    Application->MessageBox(QStringLiteral("还有颜色代码未正确输入，\n请填写或选择正确的颜色值。"),
                            QStringLiteral("错误"), MB_ICONERROR);
}

void TForm1::Button1Click(TObject*) {
    if (!CheckInput()) {
        ReportIncompleteInput();
        return;
    }
    TStrings* lines = Memo1->Lines();
    // Each run replaces the earlier output instead of adding to it.
    lines->Clear();
    lines->Add(QStringLiteral("<STYLE type=\"text/css\">"));
    lines->Add(QStringLiteral("<!--"));
    lines->Add(QStringLiteral("BODY {"));
    lines->Add(QStringLiteral("scrollbar-face-color:#") + EditFace->Text() + QStringLiteral(";"));
    lines->Add(QStringLiteral("scrollbar-highlight-color:#") + EditHLight->Text() +
               QStringLiteral(";"));
    lines->Add(QStringLiteral("scrollbar-3dlight-color:#") + Edit3DLight->Text() +
               QStringLiteral(";"));
    lines->Add(QStringLiteral("scrollbar-darkshadow-color:#") + EditDshadow->Text() +
               QStringLiteral(";"));
    lines->Add(QStringLiteral("scrollbar-shadow-color:#") + EditShadow->Text() +
               QStringLiteral(";"));
    lines->Add(QStringLiteral("scrollbar-arrow-color:#") + EditArrow->Text() + QStringLiteral(";"));
    lines->Add(QStringLiteral("scrollbar-track-color:#") + EditTrack->Text() + QStringLiteral(";"));
    lines->Add(QStringLiteral("}"));
    lines->Add(QStringLiteral("-->"));
    lines->Add(QStringLiteral("</STYLE>"));
    // The output area has no focus: a screen reader user hears what happened.
    Announce(this, QStringLiteral("CSS代码已生成，共%1行").arg(lines->Count()));
}

// The same codes as Generate, as a style sheet for today's browsers, straight to the
// clipboard: the output area keeps the classic block.
void TForm1::ModernCSS1Click(TObject*) {
    if (!CheckInput()) {
        ReportIncompleteInput();
        return;
    }
    // The arguments follow ModernCSS's order, with Shadow before DShadow; the classic block lists
    // them the other way round.
    Clipboard()->SetAsText(ModernCSS(EditFace->Text(), EditArrow->Text(), EditHLight->Text(),
                                     Edit3DLight->Text(), EditShadow->Text(), EditDshadow->Text(),
                                     EditTrack->Text()));
}

void TForm1::Button5Click(TObject*) {
    // The copy takes the selection, so everything is selected first; the selection stays
    // afterwards.
    Memo1->SelectAll();
    Memo1->CopyToClipboard();
}

void TForm1::Button6Click(TObject*) {
    // Checked before the dialog, so the user is not asked for a file name when there is nothing to
    // save.
    if (Memo1->Lines()->Count() == 0) {
        Application->MessageBox(QStringLiteral("请先生成CSS代码再保存。"), QStringLiteral("错误"),
                                MB_ICONERROR);
        return;
    }
    if (!SD1->Execute())
        return;
    // The BODY rule: the output's lines 2 to 10, without the STYLE element around it. The
    // lines after 10 are never read, however many the output holds.
    TStringList rule;
    // The second condition covers an output shorter than the generated 13 lines: with 5 lines,
    // only 2 to 4 are taken.
    for (int i = 2; i <= 10 && i < Memo1->Lines()->Count(); ++i)
        rule.Add(Memo1->Lines()->Strings(i));
    // With two lines or fewer in the output the rule is empty, and no file is written.
    if (rule.Count() > 0)
        rule.SaveToFile(SD1->FileName());
}

// --- The simple commands ----------------------------------------------------------

void TForm1::Button3Click(TObject*) {
    Application->MessageBox(QStringLiteral("     Ondravik     \n"
                                           "     仿老外的一个程序，汉化不如重写一个了。     \n"
                                           "\n"
                                           "     制作者：Kesmo\n"
                                           "     kesmo@example.com"),
                            QStringLiteral("关于"), MB_OK);
}

void TForm1::Button4Click(TObject*) {
    Application->MessageBox(
        QStringLiteral(
            "可点击滚动条示意图的部位进行颜色选择，也可直接在输入框内输入十六进制颜色值。"),
        QStringLiteral("提示"), MB_OK);
}

void TForm1::Button2Click(TObject*) {
    Close();
}
