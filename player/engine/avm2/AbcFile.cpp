#include "avm2/AbcFile.h"

namespace swf::avm2 {

int MultinameInfo::runtimeNamespaceItems() const {
    switch (kind) {
        case MultinameKind::RTQName:
        case MultinameKind::RTQNameA:
        case MultinameKind::RTQNameL:
        case MultinameKind::RTQNameLA:
            return 1;
        default:
            return 0;
    }
}

int MultinameInfo::runtimeNameItems() const {
    switch (kind) {
        case MultinameKind::RTQNameL:
        case MultinameKind::RTQNameLA:
        case MultinameKind::MultinameL:
        case MultinameKind::MultinameLA:
            return 1;
        default:
            return 0;
    }
}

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
