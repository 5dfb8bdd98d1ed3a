#pragma once
// A node that turns about its own model y-axis towards the camera at every draw, so its children
// face the viewer around that axis. The scene's update pass only records the time; the node's
// frame and its children are brought to it when the node is drawn.

#include "engine/core/Node.h"

namespace Vesk {

class Camera;

class BillboardNode : public Node {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    explicit BillboardNode(std::int32_t quantity = 1, std::int32_t growBy = 1);

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;

    void Draw(Renderer& renderer) override;
    void UpdateWorldTransform(float time) override;

    // Aligns the world frame and rebuilds the world matrix from it, so the children turn too; then
    // updates the children at the recorded time. A camera on the model y-axis changes nothing.
    void UpdateBillboard(const Camera& camera);
    float GetUpdateTime() const { return m_updateTime; }

protected:
    ~BillboardNode() override = default;

private:
    float m_updateTime;
};

}  // namespace Vesk
