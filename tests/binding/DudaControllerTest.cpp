#include "binding/BindingFactories.h"
#include "binding/DudaController.h"
#include "engine/core/FactoryMap.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

class Probe : public DudaController {
public:
    bool Update(float) override { return false; }
};

TEST(DudaController, TypeChainAndAbstractFactory)
{
    EXPECT_STREQ(DudaController::TYPE.GetName(), "WmlDudaController");
    EXPECT_TRUE(DudaController::TYPE.IsDerivedFrom(Controller::TYPE));
    RegisterBindingFactories();
    const FactoryEntry* entry = FindFactory("WmlDudaController");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->load, nullptr);
    EXPECT_EQ(entry->create, nullptr);
}

TEST(DudaController, ObjectsFindItByTheParameterItDrives)
{
    struct Host : Object {};
    Pointer<Host> host = new Host;
    Pointer<Probe> a = new Probe, b = new Probe;
    a->SetParamId(1026);
    b->SetParamId(1027);
    ASSERT_TRUE(host->AttachController(a.Get()));
    ASSERT_TRUE(host->AttachController(b.Get()));
    EXPECT_EQ(host->GetDudaController(1027), b.Get());
    EXPECT_EQ(host->GetDudaController(1026), a.Get());
    EXPECT_EQ(host->GetDudaController(5), nullptr);
}

}  // namespace
}  // namespace Vesk
