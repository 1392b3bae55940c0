/*
 * Holds the installed port; passing null to install restores the do-nothing default.
 */
#include "model/ModelPort.h"

namespace {
ModelPort defaultPort;
ModelPort* installedPort = &defaultPort;
} // namespace

ModelPort& ModelPort::get() { return *installedPort; }

void ModelPort::install(ModelPort* port) { installedPort = port ? port : &defaultPort; }
