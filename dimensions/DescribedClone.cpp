/*
 * Copies a described value by recursion over its type kind: optionals, lists and records descend
 * into their parts, a pointer with a share operation is shared, and everything else ends at the
 * serializer's CopyValue.
 */
#include "dimensions/DescribedClone.h"

namespace Valdrenn {

namespace ser = engine::serializer;

void ShallowCopyValue(void* dst, const void* src, const ser::TypeOps& type)
{
    if (dst == src) return;
    switch (type.kind) {
        case ser::TypeKind::Pointer:
            if (type.share) {
                type.share(dst, src);
                return;
            }
            break;
        case ser::TypeKind::Optional: {
            const void* element = type.get(src);
            if (element == nullptr) {
                type.reset(dst);
                return;
            }
            // An existing element is overwritten in place; emplace runs only when dst is empty, so
            // the recursion has storage to write to.
            void* target = const_cast<void*>(type.get(dst));
            if (target == nullptr) target = type.emplace(dst);
            ShallowCopyValue(target, element, type.element());
            return;
        }
        case ser::TypeKind::List: {
            const std::size_t n = type.count(src);
            if (!type.resize(dst, n)) break;
            for (std::size_t i = 0; i < n; ++i)
                ShallowCopyValue(type.at(dst, i), type.at(const_cast<void*>(src), i), type.element());
            return;
        }
        case ser::TypeKind::Record:
            // Takes each Field member without the isPublic and canWrite tests that
            // CloneThroughDescription applies at the top level.
            for (const ser::MemberInfo& member : type.record().members)
                if (member.kind == ser::MemberKind::Field)
                    ShallowCopyValue(member.Address(dst), member.Address(src), *member.type);
            return;
        default: break;
    }
    ser::CopyValue(dst, src, type);
}

}  // namespace Valdrenn
