#pragma once
// Controller that drives one member of its object, found through the parameter map by id, from a
// Duzoduda-side animated value. Only the part the object system needs is here so far.

#include "engine/core/Controller.h"

namespace Vesk {

class DudaController : public Controller {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    virtual void SetParamId(std::int32_t id) { m_paramId = id; }
    virtual std::int32_t GetParamId() const { return m_paramId; }
    bool DrivesParam(std::int32_t paramId) const override { return m_paramId == paramId; }

protected:
    DudaController() = default;
    ~DudaController() override = default;

private:
    std::int32_t m_paramId = 0;
};

}  // namespace Vesk
