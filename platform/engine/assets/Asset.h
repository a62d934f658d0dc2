// Assets: engine objects that live outside every scene (sprites, clips,
// sounds, materials, texts). Animation clips are declared with the mixer that
// plays them (platform/animation/AnimationClip.h). engine::Ref<T> to an asset reads as none once
// the asset is destroyed, as for scene objects.
//
// Ownership: whoever makes an asset owns it through the std::unique_ptr that
// Asset::Create returns; the asset catalog owns the assets it loads and ends
// them when their last load is released. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace engine {

class Asset : public Object {
public:
    ~Asset() override;

    // A new registered asset of type T named `name`.
    template <class T, class... Args>
    static std::unique_ptr<T> Create(std::string name, Args&&... args)
    {
        std::unique_ptr<T> asset(new T(std::forward<Args>(args)...));
        asset->SetName(std::move(name));
        asset->Register();
        return asset;
    }

protected:
    Asset() = default;

private:
    void Register();
};

// A picture for an image control (data only: its pixel size).
class Sprite : public Asset {
public:
    float width = 0.0f;
    float height = 0.0f;
};

// A sound or music clip: its name is the id the audio recorder logs, its
// length in seconds at pitch 1. The one clip type of the engine: the catalog
// loads it and engine::AudioSource plays it (platform/media/Audio.h).
class AudioClip : public Asset {
public:
    float length = 0.0f;

    // A clip made in code (not from the catalog), owned by the caller.
    static std::unique_ptr<AudioClip> Make(std::string name, float length)
    {
        auto clip = Create<AudioClip>(std::move(name));
        clip->length = length;
        return clip;
    }
};

class Material : public Asset {};

// A font file as the plain text label uses it (data only: its name).
class Font : public Asset {};

// A font asset of the mesh text label: the font file it was made from and
// the fonts it falls back on, in order, for characters it lacks (data only).
// The asset owns the font file it is made with through Make.
class FontAsset : public Asset {
public:
    Ref<Font> sourceFontFile;
    std::vector<Ref<FontAsset>> fallbackFontAssetTable;

    // A font asset named `name` with its own font file named `sourceName`.
    static std::unique_ptr<FontAsset> Make(std::string name, std::string sourceName)
    {
        auto asset = Create<FontAsset>(std::move(name));
        asset->_ownedSource = Create<Font>(std::move(sourceName));
        asset->sourceFontFile = Ref<Font>(asset->_ownedSource.get());
        return asset;
    }

private:
    std::unique_ptr<Font> _ownedSource;
};

// A text or binary blob (language packs, data files).
class TextAsset : public Asset {
public:
    std::string text;
};

} // namespace engine
