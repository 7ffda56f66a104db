#pragma once

namespace gui
{
// On an X server, Qt gives every window a colormap of its own even when the
// window uses the screen's default visual. Windows then differ from the root
// in colormap, and screen captures that read the screen window by window and
// colormap by colormap (xwd and the tools built on the same code) render a
// window lying over another window of the program as a black rectangle. Each
// window whose visual is the screen's default visual is given the screen's
// default colormap as soon as it is created, so the screen is read as a whole.
// Nothing happens on other platforms. Installing twice installs once.
void UseDefaultColormapOnX11();
}
