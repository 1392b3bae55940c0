/*
 * Holds the installed host as a plain pointer; setting it replaces the previous one, and nothing
 * here owns or clears it.
 */
#include "shell/PopViewHost.h"

namespace {

PopViewHost* installed = nullptr;

} // namespace

PopViewHost* PopViewHost::getInstance() {
    return installed;
}

void PopViewHost::setInstance(PopViewHost* host) {
    installed = host;
}
