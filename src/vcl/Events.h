#pragma once
// Event vocabulary shared by the controls: the sender, the mouse buttons and the shift
// state their handlers receive.

#include <QObject>

using TObject = QObject;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag : unsigned {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
};
using TShiftState = unsigned;
