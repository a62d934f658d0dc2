// JSON differences: on token trees, and directly on described values.
#include "platform/serializer/ConverterList.h"
#include "platform/serializer/Describe.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine::serializer {

namespace {

using Members = Json::object_t::Container;

const Members& AsMembers(const Json& object) {
    return static_cast<const Members&>(object.get_ref<const Json::object_t&>());
}

// Finds `key`, trying position `hint` first (objects written from the same
// type keep their order, so this is usually a hit).
const Json* FindHint(const Members& obj, const std::string& key, std::size_t hint) {
    if (hint < obj.size() && obj[hint].first == key) return &obj[hint].second;
    for (const auto& [k, v] : obj)
        if (k == key) return &v;
    return nullptr;
}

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

struct Direct {
    const JsonOptions& o;

    bool UsesConverter(const TypeOps& t) const {
        return o.useConverters && ConverterFor(t) != nullptr;
    }

    // Objects handled entry by entry: plain records (no custom equality,
    // not written through a converter) and maps with text keys.
    bool Walkable(const TypeOps& t) const {
        if (t.kind == TypeKind::Record) return !UsesConverter(t);
        if (t.kind == TypeKind::Map) return t.forEachEntry && detail::KeyIsText(t.key()) && !UsesConverter(t);
        return false;
    }

    struct Entry {
        std::string key;
        const void* value;
        const TypeOps* type;
    };

    void Entries(const void* v, const TypeOps& t, std::vector<Entry>& out) const {
        if (t.kind == TypeKind::Record) {
            for (const MemberInfo* m : t.record().jsonMembers) {
                const void* addr = m->Address(v);
                if (Present(addr, *m->type, o)) out.push_back({m->jsonName, addr, m->type});
            }
            return;
        }
        struct Ctx {
            std::vector<Entry>* out;
            const TypeOps* key;
            const TypeOps* value;
        } ctx{&out, &t.key(), &t.element()};
        t.forEachEntry(v, &ctx, [](void* c, const void* k, const void* val) {
            auto* x = static_cast<Ctx*>(c);
            x->out->push_back({detail::KeyToText(k, *x->key), val, x->value});
        });
    }

    // Difference of two present values of one type; sets `equal` when their
    // JSON forms are deeply equal.
    Json DiffOf(const void* cur, const void* mod, const TypeOps& t, bool& equal) const {
        if (ScalarKind(t.kind) && !UsesConverter(t)) {
            equal = ScalarJsonEqual(cur, mod, t);
            return equal ? Json::object() : Tree(cur, t, o);
        }
        if (!Walkable(t)) {
            const Json a = Tree(cur, t, o);
            const Json b = Tree(mod, t, o);
            equal = DeepEquals(a, b);
            return equal ? Json::object() : DiffTrees(a, b);
        }
        std::vector<Entry> now, old;
        Entries(cur, t, now);
        Entries(mod, t, old);
        std::unordered_map<std::string_view, std::size_t> index;
        auto find = [&](const std::string& key, std::size_t hint) -> const Entry* {
            if (hint < old.size() && old[hint].key == key) return &old[hint];
            if (index.empty())
                for (std::size_t i = 0; i < old.size(); ++i) index.emplace(old[i].key, i);
            auto it = index.find(key);
            return it == index.end() ? nullptr : &old[it->second];
        };
        std::vector<const Entry*> counterpart(now.size());
        for (std::size_t i = 0; i < now.size(); ++i) counterpart[i] = find(now[i].key, i);

        Json result = Json::object();
        bool allEqual = now.size() == old.size();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!counterpart[i]) {
                allEqual = false;
                detail::AppendMember(result, now[i].key) = Tree(now[i].value, *now[i].type, o);
            }
        for (std::size_t i = 0; i < now.size(); ++i) {
            const Entry* prev = counterpart[i];
            if (!prev) continue;
            bool same = false;
            Json sub = DiffOf(now[i].value, prev->value, *now[i].type, same);
            if (same) continue;
            allEqual = false;
            detail::AppendMember(result, now[i].key) = std::move(sub);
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
    return a == b;
}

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
    if (!Present(current, type, options) || !Present(model, type, options))
        return DiffTrees(Tree(current, type, options), Tree(model, type, options));
    bool equal = false;
    return d.DiffOf(current, model, type, equal);
}

}  // namespace engine::serializer
