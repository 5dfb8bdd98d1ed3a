#pragma once

// OpenGL entry points beyond 1.1, resolved by name at first use through the window system's
// lookup. An entry counts as resolved only while a context is current and advertises its
// extension, since the lookup hands out addresses even for names the driver does not know.
class GLEntryC {
public:
    // extension: the name that must be advertised, or null for a core entry point.
    constexpr GLEntryC(const char* name, const char* extension) : name_(name), extension_(extension) {}

    // The address, or null (asked again next time) until it can be resolved; null whenever no
    // context is current, as nothing may be called then.
    void* get();
    bool is_resolved() const;
    const char* get_name() const { return name_; }

private:
    const char* name_;
    const char* extension_;
    void* address_ = nullptr;
};

// A typed entry: calling an unresolved one does nothing and returns a zero value.
template <class Fn>
class GLProcC;

template <class R, class... Args>
class GLProcC<R(Args...)> : public GLEntryC {
public:
    using Fn = R (*)(Args...);
    using GLEntryC::GLEntryC;
    R operator()(Args... args)
    {
        auto fn = resolve();
        if (!fn)
            return R();
        return fn(args...);
    }
    // The address for a run of calls, null while it cannot be resolved: the checks of get are
    // most of a call's cost.
    Fn resolve() { return reinterpret_cast<Fn>(get()); }
};

// Whether the current context advertises the extension; false without a current context.
bool gl_has_extension(const char* name);
bool gl_has_current_context();

// Tests replace the window system's lookup; null puts it back.
using GLProcLookupFn = void* (*)(const char* name);
void gl_set_proc_lookup(GLProcLookupFn lookup);
