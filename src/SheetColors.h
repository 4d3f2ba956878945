#pragma once
// The seven scroll-bar colours a style sheet gives, read back from its text.
//
// ReadSheetColors() is a pure function of the text: it takes any bytes the clipboard brings
// (an HTML page, a style sheet, a few declarations, random data), with nesting and work
// bounded, and tokenizes as CSS Syntax Level 3 does. What gives which part:
// - Later declarations win, in the order of the text, whatever their form; !important beats
//   a later plain one. A value that gives no colour (auto, initial, inherit, transparent,
//   none) leaves an earlier colour standing; so does one that cannot be read (a gradient,
//   oklch(), lab(), color-mix(), currentColor, a quoted colour, an unresolved var()), which
//   is also listed in `unread` when it would have won.
// - Rules scoped to a class, an id or an attribute count for a part only where no unscoped
//   rule (a bare pseudo-element, *, a type, :root) gives it. A nested rule counts with its
//   parent's selector. Rules for :hover, :active and :window-inactive are passed over.
// - scrollbar-{face,arrow,highlight,3dlight,shadow,darkshadow,track}-color, in any case,
//   also with -ms-, in rules, style="..." attributes, <style> elements and <!-- -->, and as
//   bare declarations; there a bare six-digit code counts. scrollbar-base-color gives the
//   face where nothing else does. scrollbar-color: <thumb> <track> gives face and track.
// - ::-webkit-scrollbar parts: face is the background colour of -thumb, else -button;
//   track that of -track-piece, else -track, else ::-webkit-scrollbar; arrow the fill of
//   the last filled shape (else its last stroke) of an SVG data URL in -button's
//   background. The bevel is what a browser paints on the two outer pixel rings of -thumb
//   (else -button), on the long sides of a vertical bar: 3dlight the outer ring's left,
//   highlight the second ring's left, dark shadow the outer ring's right, shadow the second
//   ring's right. A ring shows the border where it reaches (solid, double, dotted, dashed;
//   the shaded styles are not read), then the first unblurred inset box-shadow whose offset
//   and spread reach it, else the background.
// - Colours: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba(), hsl(), hsla() (comma or space
//   syntax, numbers or percentages), the named colours, the CSS2 system colours in the
//   program's start-up scheme, var(--x[, fallback]) from the text's custom properties (the
//   last declaration wins). Fractions round to the nearest integer, halves up; a dropped
//   transparency is listed in `translucent`.

#include <QString>
#include <QStringList>

#include <array>

struct SheetColors {
    // The parts in the order of the window's fields.
    enum Part { Face, Arrow, HLight, Light3D, Shadow, DShadow, Track, PartCount };

    // Whether the sheet gives each part a colour, and its six upper-case hex digits.
    std::array<bool, PartCount> found{};
    std::array<QString, PartCount> codes;
    // Values not understood, and values whose transparency was dropped: verbatim, trimmed,
    // each at most MaxValueLength characters, at most MaxValues of each, in text order.
    QStringList unread;
    QStringList translucent;

    static constexpr int MaxValueLength = 60;
    static constexpr int MaxValues = 10;

    int FoundCount() const;
    bool TransparencyDropped() const { return !translucent.isEmpty(); }
};

SheetColors ReadSheetColors(const QString& text);
