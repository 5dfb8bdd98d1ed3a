// A plug-in module for the registry's tests: two classes, and the interface version it is built with.
#include "kit/core/ClassDescC.h"

namespace {

class Desc : public PluginClass::ClassDescC
{
public:
    explicit Desc(uint32_t b) : m_b(b) {}
    PluginObjectC* create() const override { return nullptr; }
    int32_t get_class_type() const override { return PluginClass::CLASS_TYPE_EFFECT; }
    ClassKeyC get_class_id() const override { return ClassKeyC(TEST_MODULE_CLASS_A, m_b); }
    ClassKindC get_class_kind() const override { return CLASS_KIND_EFFECT; }
    const char* get_name() const override { return "Test Module Class"; }

private:
    uint32_t m_b;
};

const Desc g_first(1);
const Desc g_second(2);

} // namespace

extern "C" {
int32_t get_api_version() { return TEST_MODULE_API_VERSION; }
int32_t get_classdesc_count() { return 2; }
const PluginClass::ClassDescC* get_classdesc(int32_t i) { return i == 0 ? &g_first : i == 1 ? &g_second : nullptr; }
const char* get_dll_name() { return "test.so"; }
}
