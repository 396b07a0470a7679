/*
 * Turns a virtual-key number into a Qt key through ranges and a table; 0x74 lies in the function
 * range and gives Key_F1 + 4, which is Key_F5. Codes outside the table give 0, which HandleKey
 * never matches because it tests PriorKeyCode for 0 first.
 */
#include "controls/virtual_keys.h"

#include <Qt>

int QtKeyFromVirtualKey(int VirtualKey)
{
    const int V = VirtualKey;
    if ((V >= '0' && V <= '9') || (V >= 'A' && V <= 'Z')) return V; // same codes
    if (V >= 0x70 && V <= 0x87) return Qt::Key_F1 + (V - 0x70);      // F1..F24
    switch (V) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    default: return 0;
    }
}
