// Seam<I>: the one installed implementation of an interface through which a
// lower layer calls up, or through which the composition root (client/)
// chooses an implementation. Get() answers the installed implementation, or
// the interface's null default when none is installed: a default-constructed
// I, whose virtual functions do nothing and answer the documented defaults.
// Tests install fakes with ScopedSeam, which puts the previous one back.
//
//   struct IScreens { virtual ~IScreens() = default; virtual void CloseAll() {} };
//   VelkoCore::Seam<IScreens>::Get().CloseAll();       // caller
//   VelkoCore::ScopedSeam<IScreens> installed(fake);     // test or client
//
// Install (and ScopedSeam) on the main thread, at start-up or in a test,
// while no other thread reads the seam; Get may then be called from any
// thread. The installed object must outlive its installation.
//
// A slot whose subsystem is not built yet answers its refusal or documented
// "absent" and says so once per process through SeamNotBuilt.
#pragma once

namespace VelkoCore {

// Logs "<slot>: <subsystem> is not built" the first time `slot` (written
// "<interface>::<slot>") is reached in this process; later calls are free.
// `slot` and `subsystem` are string literals. Main thread only.
void SeamNotBuilt(const char* slot, const char* subsystem);

template <class I>
class Seam {
public:
    static I& Get()
    {
        I* installed = Slot();
        return installed != nullptr ? *installed : NullDefault();
    }
    // The installed implementation, or null when the default answers.
    static I* Installed() { return Slot(); }
    // Installs `implementation`; null goes back to the default.
    static void Install(I* implementation) { Slot() = implementation; }

private:
    static I*& Slot()
    {
        static I* slot = nullptr;
        return slot;
    }
    static I& NullDefault()
    {
        static I none;
        return none;
    }
};

// Installs an implementation for a scope and restores the previous one.
template <class I>
class ScopedSeam {
public:
    explicit ScopedSeam(I& implementation) : _previous(Seam<I>::Installed()) { Seam<I>::Install(&implementation); }
    ~ScopedSeam() { Seam<I>::Install(_previous); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    I* _previous;
};

} // namespace VelkoCore
