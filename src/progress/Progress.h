#pragma once

// Makes the views of the sign-in series and the notice board openable by
// the scene: "LocalMarkView" (a view) and "NoticeView" (panel 2041). The
// application calls it once at start, beside registerPanels().
void registerProgressViews();
