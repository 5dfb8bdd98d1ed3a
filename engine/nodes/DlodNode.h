#pragma once
// A switch node that picks its active child at every draw from the camera's distance to a centre:
// child i shows while the distance lies in [min i, max i). The scene's update pass only records
// the time; the node and its subtree are brought to it when the node is drawn.

#include "engine/nodes/SwitchNode.h"

#include <vector>

namespace Vesk {

class Camera;

class DlodNode : public SwitchNode {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    explicit DlodNode(std::int32_t quantity = 1, std::int32_t growBy = 1);

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    void Draw(Renderer& renderer) override;
    // Records the time and merges the children's current bounds; nothing else moves here.
    void UpdateWorldTransform(float time) override;

    void SetModelDistance(std::int32_t index, float minDistance, float maxDistance);
    void SetModelMinDistance(std::int32_t index, float minDistance);
    void SetModelMaxDistance(std::int32_t index, float maxDistance);
    void SetModelCenter(const Vector3& center) { m_modelCenter = center; }
    const Vector3& GetModelCenter() const { return m_modelCenter; }
    const Vector3& GetWorldCenter() const { return m_worldCenter; }
    std::int32_t GetMinCount() const { return static_cast<std::int32_t>(m_modelMin.size()); }
    std::int32_t GetMaxCount() const { return static_cast<std::int32_t>(m_modelMax.size()); }
    float GetUpdateTime() const { return m_updateTime; }

    void SelectLevelOfDetail(const Camera& camera);

protected:
    ~DlodNode() override = default;

private:
    // Grows a model array and its squared partner to hold `index`.
    void GrowTo(std::vector<float>& model, std::vector<float>& world, std::int32_t index) const;

    float m_updateTime;
    Vector3 m_modelCenter;
    Vector3 m_worldCenter;
    std::vector<float> m_modelMin, m_modelMax;
    std::vector<float> m_worldMinSqr, m_worldMaxSqr;
};

}  // namespace Vesk
