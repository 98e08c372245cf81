/*
 * Builds ABC data in memory and wraps it in movie tags. AbcCode gathers instructions and patches
 * their branches when its bytes are asked for, while AbcWriter collects pool entries, methods,
 * classes, scripts and bodies and lays them out in the format's fixed order. Pool calls return
 * indices counted from 1, methods and classes count from 0, and later calls take these indices, so
 * an entry is normally added before whatever refers to it. The finished bytes then go to addDoAbc.
 */
#include "AbcWriter.h"

#include <algorithm>
#include <bit>

namespace builder {
namespace {

// Looks the value up from the front and appends it only when it is new. Indices start at 1 because
// the format reserves 0 in its pools: the first value gets 1, the second 2, and adding the first
// again returns 1.
template <typename T>
uint32_t intern(std::vector<T>& pool, const T& value) {
    auto it = std::find(pool.begin(), pool.end(), value);
    if (it != pool.end()) return static_cast<uint32_t>(it - pool.begin()) + 1;
    pool.push_back(value);
    return static_cast<uint32_t>(pool.size());
}

// A pool's count includes the reserved entry 0, which has no bytes of its own, so three entries
// write 4. An empty pool writes 0, not 1.
void writeCount(std::vector<uint8_t>& out, size_t entries) {
    writeU30(out, entries == 0 ? 0 : static_cast<uint32_t>(entries + 1));
}

void writeTraits(std::vector<uint8_t>& out, const std::vector<AbcTrait>& traits) {
    writeU30(out, static_cast<uint32_t>(traits.size()));
    for (const auto& t : traits) {
        writeU30(out, t.name);
        out.push_back(t.kind);
        // The low nibble picks the layout, so the attribute bits in the high nibble must be masked
        // off first.
        switch (t.kind & 0x0F) {
            case 0:
            case 6:
                writeU30(out, t.slotId);
                writeU30(out, t.typeName);
                writeU30(out, t.valueIndex);
                // The kind byte exists only when there is a value; writing it for index 0 would
                // shift everything after it.
                if (t.valueIndex != 0) out.push_back(t.valueKind);
                break;
            case 1:
            case 2:
            case 3:
                writeU30(out, t.dispId);
                writeU30(out, t.index);
                break;
            default:  // class, function and anything else a test invents
                writeU30(out, t.slotId);
                writeU30(out, t.index);
                break;
        }
        if (t.kind & 0x40) {
            writeU30(out, static_cast<uint32_t>(t.metadata.size()));
            for (uint32_t m : t.metadata) writeU30(out, m);
        }
    }
}

}  // namespace

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC
// 02. The loop runs at least once, so 0 still takes one byte. Values are not cut to 30 bits, and a
// full 32-bit value takes five bytes.
void writeU30(std::vector<uint8_t>& out, uint32_t v) {
    do {
        uint8_t b = v & 0x7F;
        v >>= 7;
        if (v) b |= 0x80;
        out.push_back(b);
    } while (v);
}

AbcCode& AbcCode::u30(uint32_t v) {
    writeU30(bytes_, v);
    return *this;
}

// Keeps the low three bytes in two's complement, lowest first, so -1 becomes FF FF FF. Values
// outside -8388608 to 8388607 lose their upper bits.
AbcCode& AbcCode::s24(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    bytes_.push_back(u & 0xFF);
    bytes_.push_back((u >> 8) & 0xFF);
    bytes_.push_back((u >> 16) & 0xFF);
    return *this;
}

AbcCode& AbcCode::branch(uint8_t opcode, int label) {
    op(opcode);
    // The offset counts from the end of the instruction: with the opcode at 10, the s24 sits at 11
    // and the base is 14. The three zero bytes hold its place, so offsets taken later stay right
    // after patching.
    patches_.push_back({bytes_.size(), bytes_.size() + 3, label});
    return s24(0);
}

AbcCode& AbcCode::bind(int label) {
    labels_.emplace_back(label, bytes_.size());
    return *this;
}

AbcCode& AbcCode::lookupSwitch(int defaultLabel, const std::vector<int>& caseLabels) {
    const size_t start = bytes_.size();
    op(0x1B);
    // Unlike a branch, the default and each case measure from the opcode itself, hence the start
    // saved before op().
    patches_.push_back({bytes_.size(), start, defaultLabel});
    s24(0);
    // The format stores the number of cases less one, so caseLabels needs at least one label.
    u30(static_cast<uint32_t>(caseLabels.size() - 1));
    for (int label : caseLabels) {
        patches_.push_back({bytes_.size(), start, label});
        s24(0);
    }
    return *this;
}

// Patches a copy, so the code can be extended and asked for its bytes again. A jump at 0 has base
// 4: a label at 10 gives 06 00 00, and a label at 0 gives -4, stored as FC FF FF. If a label is
// bound twice, the first binding counts.
std::vector<uint8_t> AbcCode::bytes() const {
    std::vector<uint8_t> out = bytes_;
    for (const auto& p : patches_) {
        auto it = std::find_if(labels_.begin(), labels_.end(),
                               [&](const auto& l) { return l.first == p.label; });
        if (it == labels_.end()) continue;
        const auto offset =
            static_cast<uint32_t>(static_cast<int64_t>(it->second) - static_cast<int64_t>(p.base));
        out[p.at] = offset & 0xFF;
        out[p.at + 1] = (offset >> 8) & 0xFF;
        out[p.at + 2] = (offset >> 16) & 0xFF;
    }
    return out;
}

uint32_t AbcWriter::string(const std::string& s) {
    return intern(strings_, s);
}
uint32_t AbcWriter::integer(int32_t v) {
    return intern(ints_, v);
}
uint32_t AbcWriter::uinteger(uint32_t v) {
    return intern(uints_, v);
}

// Compares bit patterns instead of using ==, which would merge 0.0 with -0.0 and never find a NaN
// already in the pool.
uint32_t AbcWriter::number(double v) {
    for (size_t i = 0; i < doubles_.size(); ++i)
        if (std::bit_cast<uint64_t>(doubles_[i]) == std::bit_cast<uint64_t>(v))
            return static_cast<uint32_t>(i + 1);
    doubles_.push_back(v);
    return static_cast<uint32_t>(doubles_.size());
}

// The URI goes into the string pool first, and the entry is the kind with that string's index. The
// same URI under another kind is therefore a separate namespace sharing one string.
uint32_t AbcWriter::ns(uint8_t kind, const std::string& uri) {
    return intern(namespaces_, std::pair<uint8_t, uint32_t>(kind, string(uri)));
}

// Order counts when sets are compared: {1, 2} and {2, 1} become two entries.
uint32_t AbcWriter::nsSet(const std::vector<uint32_t>& namespaces) {
    return intern(nsSets_, namespaces);
}

// Multinames are pooled in encoded form, kind byte first, so equal bytes mean the same entry. Here
// the namespace comes before the name; multiname() writes the name first and then the set.
uint32_t AbcWriter::qname(uint32_t ns, const std::string& name) {
    std::vector<uint8_t> data{0x07};
    writeU30(data, ns);
    writeU30(data, string(name));
    return intern(multinames_, data);
}

uint32_t AbcWriter::multiname(const std::string& name, uint32_t set) {
    std::vector<uint8_t> data{0x09};
    writeU30(data, string(name));
    writeU30(data, set);
    return intern(multinames_, data);
}

// Holds only the namespace set, as the name is taken from the stack at run time.
uint32_t AbcWriter::multinameL(uint32_t set) {
    std::vector<uint8_t> data{0x1B};
    writeU30(data, set);
    return intern(multinames_, data);
}

// Appends without a search, so a duplicate gets its own index, which lets a test place an entry
// exactly.
uint32_t AbcWriter::rawMultiname(std::vector<uint8_t> kindAndData) {
    multinames_.push_back(std::move(kindAndData));
    return static_cast<uint32_t>(multinames_.size());
}

// Methods are not pooled: equal ones stay separate, and the index counts from 0. A body refers to
// its method by this index.
uint32_t AbcWriter::method(const AbcMethod& m) {
    methods_.push_back(m);
    return static_cast<uint32_t>(methods_.size() - 1);
}

uint32_t AbcWriter::addClass(AbcClass c) {
    classes_.push_back(std::move(c));
    return static_cast<uint32_t>(classes_.size() - 1);
}

void AbcWriter::script(uint32_t init, std::vector<AbcTrait> traits) {
    scripts_.emplace_back(init, std::move(traits));
}

// Returns no index; traits refer to metadata by the order of these calls, counted from 0.
void AbcWriter::metadata(uint32_t name, std::vector<std::pair<uint32_t, uint32_t>> items) {
    metadata_.emplace_back(name, std::move(items));
}

// The sections carry no tags, only counts, so a reader finds each one by where the last ended and
// their order must not change.
std::vector<uint8_t> AbcWriter::bytes() const {
    std::vector<uint8_t> out;
    out.push_back(minorVersion & 0xFF);
    out.push_back(minorVersion >> 8);
    out.push_back(majorVersion & 0xFF);
    out.push_back(majorVersion >> 8);

    writeCount(out, ints_.size());
    // Negative integers are written as their 32-bit pattern, so -1 takes five bytes.
    for (int32_t v : ints_) writeU30(out, static_cast<uint32_t>(v));
    writeCount(out, uints_.size());
    for (uint32_t v : uints_) writeU30(out, v);
    writeCount(out, doubles_.size());
    for (double d : doubles_) {
        const auto bits = std::bit_cast<uint64_t>(d);
        for (int i = 0; i < 8; ++i) out.push_back((bits >> (8 * i)) & 0xFF);
    }
    writeCount(out, strings_.size());
    for (const auto& s : strings_) {
        writeU30(out, static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    writeCount(out, namespaces_.size());
    for (const auto& [kind, name] : namespaces_) {
        out.push_back(kind);
        writeU30(out, name);
    }
    writeCount(out, nsSets_.size());
    for (const auto& set : nsSets_) {
        writeU30(out, static_cast<uint32_t>(set.size()));
        for (uint32_t n : set) writeU30(out, n);
    }
    writeCount(out, multinames_.size());
    for (const auto& m : multinames_) out.insert(out.end(), m.begin(), m.end());

    writeU30(out, static_cast<uint32_t>(methods_.size()));
    for (const auto& m : methods_) {
        writeU30(out, static_cast<uint32_t>(m.paramTypes.size()));
        writeU30(out, m.returnType);
        for (uint32_t t : m.paramTypes) writeU30(out, t);
        writeU30(out, m.name);
        // Options switch on their flag, since a reader expects the list only when it is set. A
        // flag the caller sets without options is written with no list after it.
        out.push_back(m.options.empty() ? m.flags : m.flags | 0x08);
        if (!m.options.empty()) {
            writeU30(out, static_cast<uint32_t>(m.options.size()));
            for (const auto& [value, kind] : m.options) {
                writeU30(out, value);
                out.push_back(kind);
            }
        }
    }

    writeU30(out, static_cast<uint32_t>(metadata_.size()));
    for (const auto& [name, items] : metadata_) {
        writeU30(out, name);
        writeU30(out, static_cast<uint32_t>(items.size()));
        // All first members come before all second members: (1, 2), (3, 4) is written as 1 3 2 4.
        for (const auto& item : items) writeU30(out, item.first);
        for (const auto& item : items) writeU30(out, item.second);
    }

    writeU30(out, static_cast<uint32_t>(classes_.size()));
    for (const auto& c : classes_) {
        writeU30(out, c.name);
        writeU30(out, c.superName);
        out.push_back(c.flags);
        if (c.flags & 0x08) writeU30(out, c.protectedNs);
        writeU30(out, static_cast<uint32_t>(c.interfaces.size()));
        for (uint32_t i : c.interfaces) writeU30(out, i);
        writeU30(out, c.iinit);
        writeTraits(out, c.instanceTraits);
    }
    // The static halves follow all the instance halves, in the same order and without a count of
    // their own.
    for (const auto& c : classes_) {
        writeU30(out, c.cinit);
        writeTraits(out, c.classTraits);
    }

    writeU30(out, static_cast<uint32_t>(scripts_.size()));
    for (const auto& [init, traits] : scripts_) {
        writeU30(out, init);
        writeTraits(out, traits);
    }

    writeU30(out, static_cast<uint32_t>(bodies_.size()));
    for (const auto& b : bodies_) {
        writeU30(out, b.method);
        writeU30(out, b.maxStack);
        writeU30(out, b.localCount);
        writeU30(out, b.initScopeDepth);
        writeU30(out, b.maxScopeDepth);
        // Branches are resolved here. Exception ranges are plain byte offsets and take no labels;
        // AbcCode::size() gives the current offset while the code is being built.
        const auto code = b.code.bytes();
        writeU30(out, static_cast<uint32_t>(code.size()));
        out.insert(out.end(), code.begin(), code.end());
        writeU30(out, static_cast<uint32_t>(b.exceptions.size()));
        for (const auto& e : b.exceptions) {
            writeU30(out, e.from);
            writeU30(out, e.to);
            writeU30(out, e.target);
            writeU30(out, e.type);
            writeU30(out, e.varName);
        }
        writeTraits(out, b.traits);
    }
    return out;
}

void addAbcFileAttributes(MovieBuilder& movie) {
    movie.rawTag(69, {0x08, 0, 0, 0});
}

void addDoAbc(MovieBuilder& movie, const std::vector<uint8_t>& abc, uint32_t flags,
              const std::string& name, bool bare) {
    // The older tag holds nothing but the ABC data, so flags and name are ignored.
    if (bare) {
        movie.rawTag(72, abc, true);
        return;
    }
    ByteWriter w;
    w.u32(flags);
    w.string(name);
    w.bytes(abc);
    movie.rawTag(82, w.take(), true);
}

void addSymbolClass(MovieBuilder& movie,
                    const std::vector<std::pair<uint16_t, std::string>>& bindings) {
    ByteWriter w;
    // The count has 16 bits, so one tag can describe at most 65535 bindings.
    w.u16(static_cast<uint16_t>(bindings.size()));
    for (const auto& [id, name] : bindings) {
        w.u16(id);
        w.string(name);
    }
    movie.rawTag(76, w.take());
}

}  // namespace builder
