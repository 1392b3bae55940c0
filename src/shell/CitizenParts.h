#pragma once

#include "controller/OCCitizenInfo.h"

#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Layer.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CitizenLayer;

// What the two part layers of a figure share: a list of part layers, each
// showing the art of one part id of the resident (none for id 0 or missing
// art), the look-up and the background fetch of missing art.
class CitizenPartsLayer : public ui::Layer {
  public:
    // One part: which id field, which file pattern, where it sits.
    struct PartLayout {
        int (OCCitizenInfo::*id)() const;
        const char* suffix; // ".png", "_o.png", "_l.png", "_r.png"
        bool wholeFigure;   // framed over the whole 50 × 70 figure
        ui::Point origin;   // else: origin, image size
        ui::Point anchor;
        bool counts; // checked for completeness
    };

    ~CitizenPartsLayer() override;

    // Keeps the record and shows its parts; with autoDownload missing parts
    // are fetched at once, else the parent is asked (shouldDownloadCallback).
    void setCitizenInfo(const OCCitizenInfoPtr& info, bool audoDownload);
    // Fetches the missing parts on the scene's download queue; the results
    // are applied on the main thread in one go, then the parent hears.
    void download();
    virtual void startAnimations() { isAnimation_ = true; }
    virtual void stopAnimations();
    bool isAnimation() const { return isAnimation_; }
    bool isAuto() const { return isAuto_; }
    void setIsAuto(bool v) { isAuto_ = v; }
    CitizenLayer* parent() const { return parent_; }
    void setParent(CitizenLayer* parent) { parent_ = parent; }
    const OCCitizenInfoPtr& citizenInfo() const { return citizenInfo_; }
    // Whether some counted part has no art (its id not 0).
    bool isMissingParts() const;

    // The file of a part for an id, "" for id 0.
    static std::string partFile(int id, const char* suffix);

  protected:
    // The parts in fetch order; the stacking order is given by stackOrder.
    virtual const std::vector<PartLayout>& layouts() const = 0;
    virtual const std::vector<size_t>& stackOrder() const = 0;
    // Tells the parent how the fetch went.
    virtual void reportDownload(bool complete) = 0;
    const ui::LayerPtr& part(size_t i) const {
        static const ui::LayerPtr none;
        return i < parts_.size() ? parts_[i] : none;
    }

  private:
    void showImages(const std::vector<ui::ImagePtr>& images);
    void place(size_t i, const ui::ImagePtr& image);

    OCCitizenInfoPtr citizenInfo_;
    bool init_ = false;
    bool isAnimation_ = false;
    bool isAuto_ = false;
    CitizenLayer* parent_ = nullptr;
    std::vector<ui::LayerPtr> parts_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The head of a figure: head, hat, eyes and mouth.
class HeadLayer : public CitizenPartsLayer {
  public:
    const ui::LayerPtr& headLayer() const { return part(0); }
    const ui::LayerPtr& hairLayer() const { return part(1); }
    const ui::LayerPtr& mouthLayer() const { return part(2); }
    const ui::LayerPtr& eyeLayer() const { return part(3); }

  protected:
    const std::vector<PartLayout>& layouts() const override;
    const std::vector<size_t>& stackOrder() const override;
    void reportDownload(bool complete) override;
};

// The lower body of a figure: body, legs, arms and decoration; the limbs
// swing while it walks.
class BodyLayer : public CitizenPartsLayer {
  public:
    const ui::LayerPtr& bodyLayer() const { return part(0); }
    const ui::LayerPtr& legRightLayer() const { return part(1); }
    const ui::LayerPtr& legLeftLayer() const { return part(2); }
    const ui::LayerPtr& armLeftLayer() const { return part(3); }
    const ui::LayerPtr& armRightLayer() const { return part(4); }
    const ui::LayerPtr& decorateLayer() const { return part(5); }

    // Body breathing and limb swings, once until stopped.
    void startAnimations() override;
    void stopAnimations() override;

  protected:
    const std::vector<PartLayout>& layouts() const override;
    const std::vector<size_t>& stackOrder() const override;
    void reportDownload(bool complete) override;
};
