#pragma once
// Ondravik's main window.
//
// TForm1 is built from its Designer layout (Unit1.ui) and does all its work in event
// handlers, wired in BindEvents(). The picture of a scroll bar on the left is a stack of
// rectangles; each colour role lives in its rectangles' fills (the arrow's in
// ArrowColor) and its code in its entry field, and the generated CSS in Memo1. Nothing
// is copied elsewhere: a handler that needs a colour reads the control.
//
//   pick:     release over a part -> CD1 -> fills -> field text -> field's change handler
//   type:     EditKeyPress -> field change -> EditChange (undo a refused key) -> fills
//   generate: Button1Click -> CheckInput -> 13 lines in Memo1 -> copy (Button5Click)
//             or save the BODY rule (Button6Click)
//   modern:   Memo1's context menu -> ModernCSS1Click -> CheckInput -> ModernCSS() on
//             the clipboard (the output area is not touched)
//   read:     Memo1's context menu -> ReadCSS1Click -> ReadSheetColors() (SheetColors.h)
//             on the selection or the whole output -> each field's change path
//
// The classes of vcl/ supply the controls, dialogs, message boxes and error display.

#include "ui_Unit1.h"
#include "vcl/ColorDialog.h"
#include "vcl/Form.h"
#include "vcl/Graphics.h"
#include "vcl/Menus.h"
#include "vcl/SaveDialog.h"

#include <initializer_list>
#include <memory>

class TForm1 : public TForm, private Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void ArrowPaint(TObject* Sender);
    void Light3D1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Face1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void HLight1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shadow1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DShadow1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TrackMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ArrowMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormCreate(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void EditKeyPress(TObject* Sender, char& Key);
    void EditKeyDone(TObject* Sender);
    void EditChange(TObject* Sender);
    void EditDropDown(TObject* Sender);
    void EditFaceChange(TObject* Sender);
    void EditArrowChange(TObject* Sender);
    void EditHLightChange(TObject* Sender);
    void Edit3DLightChange(TObject* Sender);
    void EditShadowChange(TObject* Sender);
    void EditDshadowChange(TObject* Sender);
    void EditTrackChange(TObject* Sender);
    void Button1Click(TObject* Sender);
    bool CheckInput();
    void ModernCSS1Click(TObject* Sender);
    void ReadCSS1Click(TObject* Sender);
    void LabelColor();
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button6Click(TObject* Sender);
    void ArrowMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Face1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void HLight1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Light3D1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Shadow1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void DShadow1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void TrackMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

private:
    void BindEvents();

    // Whether a point of the Arrow box lies in the arrow glyph.
    static bool InArrowGlyph(int X, int Y);
    // LabelColor(), then the given label alone shows the highlight colour.
    void HighlightLabel(TLabel* label);
    // Opens CD1 preset with the first part's fill; a confirmed colour fills every part
    // and its code goes into the role's field.
    void PickColor(TShape* first, TShape* second, TEdit* field);
    // The change handlers' common step: undo a refused key, then, once the field holds a
    // complete colour code, fill the role's parts with it; no parts: the colour is the
    // arrow's. A code too short or not hexadecimal (only a paste brings one in) changes
    // nothing and is not reported.
    void ApplyCode(TObject* Sender, std::initializer_list<TShape*> parts);
    // The error box for a field CheckInput() found incomplete.
    void ReportIncompleteInput();

    std::unique_ptr<TColorDialog> CD1;
    std::unique_ptr<TSaveDialog> SD1;
    // Memo1's own items, shown after Qt's standard ones in its context menu.
    TPopupMenu* PopupMenu1;
    TMenuItem* ModernCSS1;
    TMenuItem* ReadCSS1;
    TColor ArrowColor = clBlack;
};

extern TForm1* Form1;

QString ColorToCode(TColor Color);
// Raises EConvertError for a piece that is not hexadecimal.
TColor CodeToColor(const QString& Code);
// A style sheet that gives every scroll bar of a page the seven colours in today's
// browsers: the bevelled parts in Blink and WebKit, face and track in Gecko. The codes
// are written as Generate writes them; lines end in CR LF.
QString ModernCSS(const QString& Face, const QString& Arrow, const QString& HLight,
                  const QString& Light3D, const QString& Shadow, const QString& DShadow,
                  const QString& Track);
