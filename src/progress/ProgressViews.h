#pragma once

// Makes the progress library's views openable by the scene: the task list
// ("TaskListView"), the sign-in series ("LocalMarkView", a view) and the
// notice board ("NoticeView", panel 2041). The application calls it once at
// start, beside registerPanels().
void registerProgressViews();
