/*
 * Reads and rewires the bone list of the SkinnedMeshRenderer on the same object, and writes what
 * it finds to the log. BoneLines turns a renderer's bones into text, and LogBones puts a count
 * before it for both DebugSkin and MoveBones. MoveBones leaves the old list in prevBones, which
 * RevertBones later copies back, so a revert has an effect only after a move that found bones to
 * keep.
 */
#include "items/skins/SkinnedMeshRendererDebug.h"

#include "framework/ObjectText.h"
#include "items/skins/SkinRig.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace Valdrenn {

namespace {

// Components as "F2" text; a negative zero prints as 0.00.
std::string VectorText(glm::vec3 v)
{
    // Adding zero turns -0.0f into +0.0f and leaves other values as they are.
    v += glm::vec3(0.0f);
    return "(" + VelkoCore::FixedText(v.x, 2) + ", " + VelkoCore::FixedText(v.y, 2) + ", " +
           VelkoCore::FixedText(v.z, 2) + ")";
}

std::string RotationText(const glm::quat& q)
{
    return "(" + VelkoCore::FixedText(q.x, 5) + ", " + VelkoCore::FixedText(q.y, 5) + ", " +
           VelkoCore::FixedText(q.z, 5) + ", " + VelkoCore::FixedText(q.w, 5) + ")";
}

void LogBones(const SkinnedMeshRenderer& renderer)
{
    engine::Debug::Log("Bones: " + std::to_string(renderer.bones.size()));
    engine::Debug::Log(SkinnedMeshRendererDebug::BoneLines(renderer));
}

}  // namespace

std::string SkinnedMeshRendererDebug::BoneLines(const SkinnedMeshRenderer& renderer)
{
    std::string text;
    for (const auto& bone : renderer.bones) {
        // The break goes before each line except the first, so the text has no trailing newline
        // and a renderer without bones gives an empty text.
        if (!text.empty()) text += "\n";
        const engine::Transform* t = bone.get();
        // An empty slot still gets its line, so the line number keeps matching the position in the
        // bone list.
        if (t == nullptr) {
            text += "null";
            continue;
        }
        text += t->gameObject()->name() + " -> " + VectorText(t->position()) + " -> " + VectorText(t->eulerAngles()) +
                " -> " + RotationText(t->rotation());
    }
    return text;
}

void SkinnedMeshRendererDebug::DebugSkin()
{
    if (const auto* renderer = GetComponent<SkinnedMeshRenderer>()) LogBones(*renderer);
}

void SkinnedMeshRendererDebug::MoveBones(const SkinnedMeshRenderer& other)
{
    auto* renderer = GetComponent<SkinnedMeshRenderer>();
    if (renderer == nullptr) {
        return;
    }
    LogBones(*renderer);
    // The copy is taken before the list is replaced below, and the names are looked up in it.
    prevBones = renderer->bones;
    std::vector<engine::Ref<engine::Transform>> mapped;
    for (const auto& bone : other.bones) {
        const engine::Transform* wanted = bone.get();
        if (wanted == nullptr) continue;
        const std::string& name = wanted->gameObject()->name();
        engine::Ref<engine::Transform> match;
        for (const auto& own : prevBones) {
            // Empty own slots are skipped; where two bones share a name, the first in the list
            // wins.
            if (own && own->gameObject()->name() == name) {
                match = own;
                break;
            }
        }
        if (!match) {
            engine::Debug::Log("Bone with name: " + name + " is missing!");
            continue;
        }
        mapped.push_back(match);
    }
    engine::Debug::Log("Bones From THIS: " + std::to_string(prevBones.size()));
    // Counts the matched bones, not the length of the other list: 20 bones with 2 names missing
    // log 18.
    engine::Debug::Log("Bones From OTHER: " + std::to_string(mapped.size()));
    renderer->bones = std::move(mapped);
    renderer->sharedMesh = other.sharedMesh;
}

void SkinnedMeshRendererDebug::RevertBones()
{
    if (prevBones.empty()) {
        return;
    }
    // Copies the list, so prevBones stays filled and a repeated call sets the same bones again.
    if (auto* renderer = GetComponent<SkinnedMeshRenderer>()) renderer->bones = prevBones;
}

}  // namespace Valdrenn
