#pragma once

// The one receiver of the model's view events (event id, command, key,
// data): command 2 first closes the panel of that id; then the event's row
// reads key and data as the posting code passes them, builds what the view
// needs and calls the controller. The pointers live only during the call and
// nothing keeps them. Ids and commands without a row do nothing; a row that
// needs a key or data it did not get writes an error line and does nothing.
// Main thread only.
void dispatchViewEvent(int id, int command, void* key, void* data);
