#pragma once
// Base of everything that changes an engine object over time. Controllers chain through counted
// next links from their object's list head; the controlled object is a plain back link.

#include "engine/core/Object.h"

namespace Vesk {

class Controller : public Object {
public:
    static const TypeRecord TYPE;
    enum RepeatType : std::int32_t { RT_CLAMP = 0, RT_WRAP = 1, RT_CYCLE = 2 };
    const TypeRecord& GetType() const override { return TYPE; }

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;
    // Own name first, then the controlled object, then the rest of the chain.
    Object* GetObjectByName(const char* name) override;
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override;

    virtual void SetObject(Object* object) { m_object = object; }
    virtual bool Update(float time) = 0;
    // True for a controller that drives its object's member under that parameter id (the Duda
    // controllers of the scene plug-in); Object::GetDudaController finds them by it.
    virtual bool DrivesParam(std::int32_t /*paramId*/) const { return false; }

    Object* GetObject() const { return m_object; }
    Controller* GetNext() const { return m_next.Get(); }
    void SetNext(Controller* next) { m_next = next; }

    // After a load: the back link is plain, so it may only name the object whose list holds the
    // controller (that object clears it when it goes); a stream can name any object.
    static void DropUnlistedBackLinks(const std::vector<Object*>& loaded);

    // The application time scaled by the frequency, shifted by the phase and brought into the
    // time range: clamped, wrapped, or cycled forwards and backwards by the repeat type.
    float GetControlTime(float applicationTime) const;

    std::int32_t GetRepeatType() const { return m_repeatType; }
    void SetRepeatType(std::int32_t repeatType) { m_repeatType = repeatType; }
    float GetMinTime() const { return m_minTime; }
    void SetMinTime(float time) { m_minTime = time; }
    float GetMaxTime() const { return m_maxTime; }
    void SetMaxTime(float time) { m_maxTime = time; }
    float GetPhase() const { return m_phase; }
    void SetPhase(float phase) { m_phase = phase; }
    float GetFrequency() const { return m_frequency; }
    void SetFrequency(float frequency) { m_frequency = frequency; }
    bool GetActive() const { return m_active != 0; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }

protected:
    Controller() = default;
    ~Controller() override;

private:
    std::int32_t m_repeatType = 0;  // RT_CLAMP, RT_WRAP, any other value cycles
    float m_minTime = 0.0f;
    float m_maxTime = 0.0f;
    float m_phase = 0.0f;
    float m_frequency = 1.0f;
    Object* m_object = nullptr;
    Pointer<Controller> m_next;
    std::uint8_t m_active = 1;  // not streamed
};

// Update(time) of each controller of the object's list, head first; the results are ignored.
void UpdateControllers(const Object& object, float time);

}  // namespace Vesk
