#pragma once
// Base of everything that changes an engine object over time. Controllers chain through counted
// next links from their object's list head; the controlled object is a plain back link.

#include "engine/core/Object.h"

namespace Vesk {

class Controller : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;

    virtual void SetObject(Object* object) { m_object = object; }
    virtual bool Update(float time) = 0;

    Object* GetObject() const { return m_object; }
    Controller* GetNext() const { return m_next.Get(); }
    void SetNext(Controller* next) { m_next = next; }

    // After a load: the back link is plain, so it may only name the object whose list holds the
    // controller (that object clears it when it goes); a stream can name any object.
    static void DropUnlistedBackLinks(const std::vector<Object*>& loaded);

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
    std::int32_t m_repeatType = 0;  // 0 clamp, 1 wrap, other cycle
    float m_minTime = 0.0f;
    float m_maxTime = 0.0f;
    float m_phase = 0.0f;
    float m_frequency = 1.0f;
    Object* m_object = nullptr;
    Pointer<Controller> m_next;
    std::uint8_t m_active = 1;  // not streamed
};

}  // namespace Vesk
