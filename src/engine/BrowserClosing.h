#pragma once
// Closing the browsers before an index.dat file is written back: Internet Explorer and AOL windows get a
// close message and a bounded wait; processes of Mozilla-family browsers are ended. The close steps work on
// the window snapshot as it was last taken, and retake it afterwards.
#include "engine/WindowList.h"

namespace sweepora {

// A top-level window of class "IEFrame" exists, or else one of class "BrowserFrameClass".
bool IsIEOpen();
// A top-level window of class "AOL" exists.
bool IsAOLOpen();

// Only when an Internet Explorer or AOL window is open: closes them and ends the Mozilla-family
// processes, then pauses 200 ms and reports work progress.
void CloseBrowsersIfOpen(TWindowList& windows);
// Posts a close message to each "IEFrame" and "BrowserFrameClass" window of the snapshot, waits for them
// to go (at most 1,001 pauses of 5 ms after a first pause of 300 ms) and retakes the snapshot.
void CloseIEWindows(TWindowList& windows);
// The same for "AOL" windows; then ends at once, with exit code 0, every process that owns a
// "MozillaWindowClass" window of the fresh snapshot.
void CloseAOLAndMozilla(TWindowList& windows);

}  // namespace sweepora
