#pragma once
// The Duda controllers that drive a three-component member through three float parameters, one
// per axis, each with its own raw keys, key type and track. The Euler controller turns three
// angles into a rotation; the IVector3 controller writes the components that have a parameter.

#include "binding/KeyedDudaController.h"
#include "binding/RawKeys.h"
#include "foundation/Matrix3.h"
#include "kit/core/FloatParamC.h"

#include <array>
#include <memory>
#include <vector>

namespace Vesk {

class AxisDudaController : public DudaController {
public:
    using RawKeys = std::vector<FloatRawKey>;
    static constexpr int AXES = 3;

    // Per axis: present (1 byte); if 1: key type (int32), then the raw-key array.
    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetDiskUsed() const override;
    // Chunk 0 holding chunks 0x1000, 0x2000 and 0x3000 for the parameters X, Y and Z there are.
    std::int32_t SaveDudaState(ChunkWriterC& writer) override;
    std::int32_t LoadDudaState(ChunkReaderC& reader) override;
    // With the flag byte set, the three parameters are built afresh and the raw keys dropped: 0.
    // Without a render context nothing is built and the raw keys stay for a later try: 1.
    std::int32_t InitDudaState(DudaRenderContext* host) override;
    void ExposeFileParams(DudaRenderContext*) override {}
    // Offers the parameters, X to Z, to the group of the controlled object's name.
    std::int32_t ExposeParams(DudaRenderContext* host) override;
    // The span of all three arrays' keys; 0 to 0 unless all three arrays are there.
    void RecomputeTimeRange() override;

    RawKeys* GetRawKeys(int axis) const;
    void SetRawKeys(int axis, std::unique_ptr<RawKeys> keys);
    FloatParamC* GetAxisParam(int axis) const;
    // The controller owns what it is given; the previous parameter is released.
    void SetAxisParam(int axis, FloatParamC* param);
    std::int32_t GetAxisType(int axis) const;
    void SetAxisType(int axis, std::int32_t type);

    // Releases the three parameters and builds each axis from its raw keys; true.
    virtual bool BuildParams();
    // One axis's parameter from its raw keys; null without raw keys or without a render context.
    virtual FloatParamC* BuildAxisParam(const RawKeys* raw, int axis);
    // "<name> X", "<name> Y" or "<name> Z", or "? X" for every axis of an unnamed controller, in
    // a buffer of the class's own that each call reuses; another axis leaves the buffer as it is.
    virtual const char* GetAxisName(int axis) const;

protected:
    AxisDudaController();
    ~AxisDudaController() override;

    // ---- What each class supplies.
    // The parameter's style, and the factor from the engine's value to the document's.
    virtual int Style() const = 0;
    virtual float ToDocument() const = 0;
    // The parameter's constant at time 0, when the object has the member.
    virtual void Seed(FloatParamC& param, int axis, Object& object) const = 0;
    virtual char* AxisNameBuffer() const = 0;
    // The record before the three axes, and the dump lines after the label.
    virtual void LoadHead(Stream&) {}
    virtual void SaveHead(Stream&) const {}
    virtual std::int32_t HeadSize() const { return 0; }
    virtual void DumpHead(StringTree&, int&) const {}

    // The value of each axis's parameter at the tick; 0 for an axis without one.
    std::array<float, AXES> ValuesAt(std::int32_t tick) const;
    bool HasParam(int axis) const { return GetAxisParam(axis) != nullptr; }
    std::size_t RawKeyBytes() const;

    static constexpr std::size_t NAME_BUFFER = 256;

private:
    FloatParamC* MakeParam(int axis) const;
    void ReleaseParams();

    std::unique_ptr<RawKeys> m_raw[AXES];
    FloatParamC* m_params[AXES] = {};
    std::int32_t m_types[AXES] = {KEY_LINEAR, KEY_LINEAR, KEY_LINEAR};
};

class EulerDudaController : public AxisDudaController {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // Axis sequences, applied first to last: 0 XYZ, 1 XZY, 2 YZX, 3 YXZ, 4 ZXY, 5 ZYX. Any other
    // ordering is taken as 0.
    static constexpr std::uint8_t ORDERINGS = 6;
    static constexpr int SEQUENCE[ORDERINGS][AXES] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

    EulerDudaController() = default;

    std::int32_t GetMemoryUsed() const override { return MemoryAs<EulerDudaController>(RawKeyBytes()); }

    // The member, a quaternion, takes R(last) R(middle) R(first) of the three angles.
    bool Update(float time) override;

    // The rotation of angles (x, y, z) in radians composed in the ordering's sequence.
    static Matrix3 Compose(std::uint8_t ordering, const std::array<float, AXES>& angles);

    float GetStaticAngle(int axis) const { return axis >= 0 && axis < AXES ? m_staticAngles[axis] : 0.0f; }
    void SetStaticAngle(int axis, float radians)
    {
        if (axis >= 0 && axis < AXES) m_staticAngles[axis] = radians;
    }
    std::uint8_t* GetOrdering() { return &m_ordering; }

protected:
    int Style() const override { return 65; }
    float ToDocument() const override;
    // From the static angle; the member is not read.
    void Seed(FloatParamC& param, int axis, Object& object) const override;
    char* AxisNameBuffer() const override;
    // Ordering (1 byte), then the static angles X, Y, Z.
    void LoadHead(Stream& stream) override;
    void SaveHead(Stream& stream) const override;
    std::int32_t HeadSize() const override { return 13; }
    void DumpHead(StringTree& tree, int& line) const override;

private:
    std::uint8_t m_ordering = 0;
    float m_staticAngles[AXES] = {};
};

class IVector3DudaController : public AxisDudaController {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    IVector3DudaController() = default;

    std::int32_t GetMemoryUsed() const override { return MemoryAs<IVector3DudaController>(RawKeyBytes()); }

    // Writes only the components whose axis has a parameter.
    bool Update(float time) override;

protected:
    int Style() const override { return 1; }
    float ToDocument() const override { return 1.0f; }
    void Seed(FloatParamC& param, int axis, Object& object) const override;
    char* AxisNameBuffer() const override;
};

}  // namespace Vesk
