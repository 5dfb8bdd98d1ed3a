#pragma once
// The bicubic rectangle patch: P(i, j) at index entry i + 4j, i along u and j along v. Its grid
// is the rectangle kinds' (BezierRectangle.h); the subdivision carries the surface's derivatives
// with respect to the patch's own u and v, up to the fifth order for the tangents, so that every
// value written is exact up to float rounding.

#include "engine/geometry/patches/BezierRectangle.h"

namespace Vesk {

class BezierRectangle3 : public BezierRectangle {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    BezierRectangle3() = default;  // the stream's, before Load
    explicit BezierRectangle3(const std::array<std::int32_t, 16>& indices);

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetControlQuantity() const override { return 16; }

protected:
    void Evaluate(std::int32_t level, const Controls& controls, const Output& out) const override;
};

}  // namespace Vesk
