#pragma once
// The catalogue's update stamp: which published catalogue update the file
// contains and when an update was last applied.

#include "base/Component.h"

#include <cstdint>
#include <memory>

namespace vellum {

class TPaperUpdate : public TComponent {
    VELLUM_CLASS(TPaperUpdate)
public:
    explicit TPaperUpdate(TComponent* owner = nullptr) : TComponent(owner) {}

    // The number of the published update; 0 for none.
    int32_t PPRNo() const { return FPPRNo; }
    void SetPPRNo(int32_t v) { FPPRNo = v; }
    // Days since 1899-12-30; 0 when never updated.
    double LastUpdate() const { return FLastUpdate; }
    void SetLastUpdate(double v) { FLastUpdate = v; }

    void Assign(const TPersistent* source) override;
    std::unique_ptr<TPaperUpdate> Clone() const;

private:
    int32_t FPPRNo = 0;
    double FLastUpdate = 0;
};

} // namespace vellum
