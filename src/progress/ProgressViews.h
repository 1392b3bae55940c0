#pragma once

// Makes the progress library's panels openable by the scene (the task list
// under "TaskListView"). Called once at start.
void registerProgressViews();
