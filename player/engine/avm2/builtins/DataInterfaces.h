#pragma once
// flash.utils's data interfaces (DataInterfaces.cpp) and how a built-in class implements one.
#include "avm2/Machine.h"

namespace swf::avm2 {

// Adds `iface` to `cls`'s interfaces and binds its members, in the interface's namespace, to the
// public members of the same names `cls` has already.
void implementInterface(ClassObject* cls, ClassObject* iface);

}  // namespace swf::avm2
