// The 13 lines Generate writes with the start-up codes: what the tests expect of it, and
// the benchmarks' stand-in for a filled output area.

#pragma once

#include <QStringList>

inline const QStringList kBlock = {
    QStringLiteral("<STYLE type=\"text/css\">"),
    QStringLiteral("<!--"),
    QStringLiteral("BODY {"),
    QStringLiteral("scrollbar-face-color:#C0C0C0;"),
    QStringLiteral("scrollbar-highlight-color:#FFFFFF;"),
    QStringLiteral("scrollbar-3dlight-color:#C0C0C0;"),
    QStringLiteral("scrollbar-darkshadow-color:#000000;"),
    QStringLiteral("scrollbar-shadow-color:#808080;"),
    QStringLiteral("scrollbar-arrow-color:#000000;"),
    QStringLiteral("scrollbar-track-color:#E0E0E0;"),
    QStringLiteral("}"),
    QStringLiteral("-->"),
    QStringLiteral("</STYLE>"),
};
