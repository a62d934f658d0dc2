// Seam: the default answers until an implementation is installed; scoped
// installers nest and put back what was there before.
#include "framework/Seam.h"

#include <gtest/gtest.h>

namespace VelkoCore {
namespace {

// Not abstract on purpose of use: its own Answer is what the seam gives while nothing is
// installed.
struct IGreeter {
    virtual ~IGreeter() = default;
    virtual int Answer() { return 0; }
};

struct Fixed final : IGreeter {
    explicit Fixed(int value) : value(value) {}
    int Answer() override { return value; }
    int value;
};

TEST(Seam, ScopedInstallersNestAndRestoreThePreviousImplementation)
{
    // Fatal, because an implementation left installed would falsify every later check.
    ASSERT_EQ(Seam<IGreeter>::Installed(), nullptr);
    EXPECT_EQ(Seam<IGreeter>::Get().Answer(), 0) << "the interface's own default";
    // Both objects are declared outside the scopes, since the seam keeps their addresses and they
    // must outlive the installers.
    Fixed outer(1);
    Fixed inner(2);
    {
        ScopedSeam<IGreeter> first(outer);
        EXPECT_EQ(Seam<IGreeter>::Get().Answer(), 1);
        {
            ScopedSeam<IGreeter> second(inner);
            EXPECT_EQ(Seam<IGreeter>::Get().Answer(), 2);
            EXPECT_EQ(Seam<IGreeter>::Installed(), &inner);
        }
        // Leaving the inner scope brings back outer, not the default.
        EXPECT_EQ(Seam<IGreeter>::Installed(), &outer);
    }
    EXPECT_EQ(Seam<IGreeter>::Installed(), nullptr);
    EXPECT_EQ(Seam<IGreeter>::Get().Answer(), 0);

    Seam<IGreeter>::Install(&outer);
    EXPECT_EQ(Seam<IGreeter>::Get().Answer(), 1);
    // A plain Install restores nothing by itself, so this also removes the pointer to a local
    // object before the test ends.
    Seam<IGreeter>::Install(nullptr);
    EXPECT_EQ(Seam<IGreeter>::Get().Answer(), 0) << "null goes back to the default";
}

} // namespace
} // namespace VelkoCore
