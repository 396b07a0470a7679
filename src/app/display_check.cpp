/*
 * Decides from the environment alone whether a window can be shown: any of three variables set to
 * a non-empty value counts as a display.
 */
#include "app/display_check.h"

#include <cstdlib>

const char* App_DisplayProblem()
{
    auto Set = [](const char* Name) {
        const char* V = std::getenv(Name);
        return V && *V;
    };
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM")) return nullptr;
    return "tblmnt: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
           "Run it on a desktop session, or under a virtual display:\n"
           "  xvfb-run -a -s '-screen 0 1600x1000x24' tblmnt\n";
}
