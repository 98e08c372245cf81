#pragma once
// A script's reference to a text field on stage. Its members (text, scroll, ...) are accessors
// on TextField.prototype; the reference goes dead when the field is gone.
#include <memory>

#include "avm1/Object.h"
#include "stage/TextField.h"

namespace swf::avm {

class TextFieldObject : public Object {
public:
    TextFieldObject(bool caseSensitive, ObjectPtr proto, std::weak_ptr<TextField> field)
        : Object(caseSensitive, std::move(proto)), field(std::move(field)) {}
    std::weak_ptr<TextField> field;
};

}  // namespace swf::avm
