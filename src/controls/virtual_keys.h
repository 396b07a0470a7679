// Key codes as the screens' settings give them (the Windows virtual-key
// numbers, e.g. 36 for Home) and their Qt keys.
#pragma once

// The Qt key for a virtual-key code; 0 for none or an unknown code.
int QtKeyFromVirtualKey(int VirtualKey);
