// Forward declarations of the engine's object types.
#pragma once

namespace engine {
class Object;
class GameObject;
class Component;
class Transform;
class Collider;
class AudioClip;
class AudioSource;
class Scene;
class SceneManager;
class Prefab;
class Routine;
class Coroutine;
class CustomYieldInstruction;
template <class T> class Ref;
template <class... Args> class Event;
} // namespace engine
