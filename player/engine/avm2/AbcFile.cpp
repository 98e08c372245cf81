/*
 * Sorts multiname kinds into attribute names and the rest, with unlisted kinds such as TypeName
 * counting as not attributes.
 */
#include "avm2/AbcFile.h"

namespace swf::avm2 {

bool MultinameInfo::isAttribute() const {
    switch (kind) {
        case MultinameKind::QNameA:
        case MultinameKind::RTQNameA:
        case MultinameKind::RTQNameLA:
        case MultinameKind::MultinameA:
        case MultinameKind::MultinameLA:
            return true;
        default:
            return false;
    }
}

}  // namespace swf::avm2
