// JSON differences: on token trees, and directly on described values.
#include "platform/serializer/ConverterList.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_map>

namespace engine::serializer {

namespace {

using Members = Json::object_t::Container;

// The library's ordered object is itself a vector of (key, value) pairs, so this cast gives access
// by position without a copy. `get_ref` throws on a tree that is not an object, so callers check
// `is_object()` first.
const Members& AsMembers(const Json& object) {
    return static_cast<const Members&>(object.get_ref<const Json::object_t&>());
}

// Finds `key`, trying position `hint` first (objects written from the same
// type keep their order, so this is usually a hit).
const Json* FindHint(const Members& obj, const std::string& key, std::size_t hint) {
    // A moved key costs one linear scan. The returned pointer leads into `obj`, so it holds until
    // that object changes; null means the key is missing, while a key holding JSON null still
    // gives a pointer.
    if (hint < obj.size() && obj[hint].first == key) return &obj[hint].second;
    for (const auto& [k, v] : obj)
        if (k == key) return &v;
    return nullptr;
}

// Applies the same two filters as WriteRecordMembers, so a member that would not be written counts
// as missing in a difference. With `includeDefaults` off, a current 0 against a model 5 yields no
// entry for that member.
bool Present(const void* value, const TypeOps& t, const JsonOptions& o) {
    if (!o.includeNull && IsNullValue(value, t)) return false;
    if (!o.includeDefaults && IsDefaultValue(value, t)) return false;
    return true;
}

Json Tree(const void* value, const TypeOps& t, const JsonOptions& o) {
    WriteContext ctx(o);
    Json out;
    WriteValue(value, t, out, ctx);
    return out;
}

bool ScalarKind(TypeKind k) {
    switch (k) {
        case TypeKind::Bool:
        case TypeKind::SignedInt:
        case TypeKind::UnsignedInt:
        case TypeKind::Char:
        case TypeKind::Enum:
        case TypeKind::String:
        case TypeKind::Float:
        case TypeKind::Double: return true;
        default: return false;
    }
}

// Equal JSON texts of two scalars of one type.
bool ScalarJsonEqual(const void* a, const void* b, const TypeOps& t) {
    // Every NaN is written as the text "NaN", so two NaNs match here although `==` says otherwise;
    // a NaN against 1.5 does not match.
    if (t.kind == TypeKind::Float) {
        const float x = *static_cast<const float*>(a), y = *static_cast<const float*>(b);
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
        return x == y;  // 0 and -0 compare equal as JSON numbers
    }
    if (t.kind == TypeKind::Double) {
        const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
        return x == y;  // 0 and -0 compare equal as JSON numbers
    }
    return ValuesEqual(a, b, t);
}

// Compares described values in place and builds trees only for parts that go into the result or
// cannot be walked. It keeps a reference to the options, which must outlive it.
struct Direct {
    const JsonOptions& o;

    bool UsesConverter(const TypeOps& t) const {
        return o.useConverters && ConverterFor(t, o) != nullptr;
    }

    // Objects handled entry by entry: plain records (no custom equality,
    // not written through a converter) and maps with text keys.
    bool Walkable(const TypeOps& t) const {
        if (t.kind == TypeKind::Record) return !UsesConverter(t);
        // Keys without a text form are written as an array of entries, and arrays are compared
        // whole, so such maps go through their trees.
        if (t.kind == TypeKind::Map) return t.forEachEntry && detail::KeyIsText(t.key()) && !UsesConverter(t);
        return false;
    }

    // `key` is a view into the record's `jsonName` or into a string in `texts`, and `value` points
    // into the compared object, so an entry is valid only while those stay in place.
    struct Entry {
        std::string_view key;
        const void* value;
        const TypeOps* type;
    };

    // Present entries of a walkable value; map key texts are kept in `texts`.
    void Entries(const void* v, const TypeOps& t, std::vector<Entry>& out, std::deque<std::string>& texts) const {
        if (t.kind == TypeKind::Record) {
            const auto& members = t.record().jsonMembers;
            out.reserve(members.size());
            for (const MemberInfo* m : members) {
                const void* addr = m->Address(v);
                if (Present(addr, *m->type, o)) out.push_back({m->jsonName, addr, m->type});
            }
            return;
        }
        struct Ctx {
            std::vector<Entry>* out;
            std::deque<std::string>* texts;
            const TypeOps* key;
            const TypeOps* value;
        } ctx{&out, &texts, &t.key(), &t.element()};
        t.forEachEntry(v, &ctx, [](void* c, const void* k, const void* val) {
            auto* x = static_cast<Ctx*>(c);
            // A deque does not move its strings when it grows at the end. In a vector, a short
            // text stored inside the string object itself would move on growth and leave the
            // earlier `key` views dangling.
            x->texts->push_back(detail::KeyToText(k, *x->key));
            x->out->push_back({x->texts->back(), val, x->value});
        });
    }

    // Pairs each entry of `now` with the entry of `old` under the same key.
    static std::vector<const Entry*> Match(const std::vector<Entry>& now, const std::vector<Entry>& old) {
        std::vector<const Entry*> counterpart(now.size());
        std::unordered_map<std::string_view, std::size_t> index;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (i < old.size() && old[i].key == now[i].key) {
                counterpart[i] = &old[i];
                continue;
            }
            // The index is built at the first entry out of place, so equal layouts never pay for
            // it. For keys a, b, c against a, c: a matches by position, b builds the index and
            // finds nothing, c is found at position 1.
            if (index.empty())
                for (std::size_t k = 0; k < old.size(); ++k) index.emplace(old[k].key, k);
            auto it = index.find(now[i].key);
            counterpart[i] = it == index.end() ? nullptr : &old[it->second];
        }
        return counterpart;
    }

    // Whether the JSON forms of two values of one type are deeply equal.
    bool SameJson(const void* a, const void* b, const TypeOps& t) const {
        if (a == b) return true;
        if (UsesConverter(t)) return DeepEquals(Tree(a, t, o), Tree(b, t, o));
        if (ScalarKind(t.kind)) return ScalarJsonEqual(a, b, t);
        switch (t.kind) {
            case TypeKind::Optional: {
                const void* x = t.get(a);
                const void* y = t.get(b);
                if (!x || !y) return x == y;
                return SameJson(x, y, t.element());
            }
            case TypeKind::List: {
                const std::size_t n = t.count(a);
                if (n != t.count(b)) return false;
                const TypeOps& et = t.element();
                for (std::size_t i = 0; i < n; ++i)
                    if (!SameJson(t.at(const_cast<void*>(a), i), t.at(const_cast<void*>(b), i), et)) return false;
                return true;
            }
            default: break;
        }
        if (!Walkable(t)) return DeepEquals(Tree(a, t, o), Tree(b, t, o));
        std::vector<Entry> now, old;
        std::deque<std::string> texts;
        Entries(a, t, now, texts);
        Entries(b, t, old, texts);
        // With equal counts and distinct keys, a partner for every entry of `now` proves that
        // `old` has no key left over.
        if (now.size() != old.size()) return false;
        const auto counterpart = Match(now, old);
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!counterpart[i] || !SameJson(now[i].value, counterpart[i]->value, *now[i].type)) return false;
        return true;
    }

    // Difference of two present values of one type; sets `equal` when their
    // JSON forms are deeply equal.
    Json DiffOf(const void* cur, const void* mod, const TypeOps& t, bool& equal) const {
        // Two filled optionals are opened, so a record inside is compared member by member. If one
        // is empty, the trees are null against a value and the current tree is returned whole.
        if (t.kind == TypeKind::Optional && !UsesConverter(t)) {
            const void* x = t.get(cur);
            const void* y = t.get(mod);
            if (x && y) return DiffOf(x, y, t.element(), equal);
        }
        if (!Walkable(t)) {
            equal = SameJson(cur, mod, t);
            if (equal) return Json::object();
            return DiffTrees(Tree(cur, t, o), Tree(mod, t, o));
        }
        std::vector<Entry> now, old;
        std::deque<std::string> texts;
        Entries(cur, t, now, texts);
        Entries(mod, t, old, texts);
        const auto counterpart = Match(now, old);

        Json result = Json::object();
        // A key that only the model has is not listed in the result, but it makes the counts
        // differ. Current {a:1} against {a:1, b:2} gives an empty object with `equal` false, and
        // the caller one level up still writes that empty object under the member's key.
        bool allEqual = now.size() == old.size();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!counterpart[i]) {
                allEqual = false;
                detail::AppendMember(result, std::string(now[i].key)) = Tree(now[i].value, *now[i].type, o);
            }
        for (std::size_t i = 0; i < now.size(); ++i) {
            const Entry* prev = counterpart[i];
            if (!prev) continue;
            bool same = false;
            Json sub = DiffOf(now[i].value, prev->value, *now[i].type, same);
            if (same) continue;
            allEqual = false;
            detail::AppendMember(result, std::string(now[i].key)) = std::move(sub);
        }
        equal = allEqual;
        return equal ? Json::object() : result;
    }
};

}  // namespace

bool DeepEquals(const Json& a, const Json& b) {
    if (a.is_object() != b.is_object() || a.is_array() != b.is_array()) return false;
    if (a.is_object()) {
        const Members& x = AsMembers(a);
        const Members& y = AsMembers(b);
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const Json* other = FindHint(y, x[i].first, i);
            if (!other || !DeepEquals(x[i].second, *other)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!DeepEquals(a[i], b[i])) return false;
        return true;
    }
    // The library compares numbers by value across its integer and floating kinds, so 1 equals 1.0
    // here.
    return a == b;
}

// New keys come first, then changed ones, each group in the order of `current`. {a:1, b:{x:1,
// y:2}, c:3} against {a:1, b:{x:1, y:5}} gives {c:3, b:{y:2}}: c is new, b is reduced to its
// changed key, and a is dropped.
Json DiffTrees(const Json& current, const Json& model) {
    if (!current.is_object() || !model.is_object()) {
        if (DeepEquals(current, model)) return Json::object();
        return current;  // arrays, primitives, and an object against a non-object, whole
    }
    const Members& cur = AsMembers(current);
    const Members& mod = AsMembers(model);
    std::vector<const Json*> counterpart(cur.size());
    for (std::size_t i = 0; i < cur.size(); ++i) counterpart[i] = FindHint(mod, cur[i].first, i);

    Json result = Json::object();
    for (std::size_t i = 0; i < cur.size(); ++i)
        if (!counterpart[i]) detail::AppendMember(result, cur[i].first) = cur[i].second;
    for (std::size_t i = 0; i < cur.size(); ++i) {
        const Json* old = counterpart[i];
        if (!old) continue;
        const Json& now = cur[i].second;
        if (now.is_object() && old->is_object()) {
            Json sub = DiffTrees(now, *old);
            // An empty difference means every key of the new object is
            // unchanged; the objects are equal when the old one has no more keys.
            if (sub.empty() && now.size() == old->size()) continue;
            detail::AppendMember(result, cur[i].first) = std::move(sub);
        } else if (!DeepEquals(now, *old)) {
            detail::AppendMember(result, cur[i].first) = now;
        }
    }
    return result;
}

Json DiffValues(const void* current, const void* model, const TypeOps& type, const JsonOptions& options) {
    Direct d{options};
    // DiffOf expects two present values. When the options filter out either side at the top level,
    // the whole trees are compared instead.
    if (!Present(current, type, options) || !Present(model, type, options))
        return DiffTrees(Tree(current, type, options), Tree(model, type, options));
    bool equal = false;
    return d.DiffOf(current, model, type, equal);
}

}  // namespace engine::serializer
