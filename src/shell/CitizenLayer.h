#pragma once

#include "controller/OCCitizenInfo.h"

#include "ui/Layer.h"

#include "platform/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class BodyLayer;
class CitizenLayer;
class CitizenPartsLayer;
class HeadLayer;

// Decides about the art of a figure whose parts do not load by themselves.
class CitizenImageDowloadDelegate {
  public:
    virtual ~CitizenImageDowloadDelegate() = default;
    virtual void citizenDowloadSuccess(CitizenLayer& figure) = 0;
    virtual void citizenDowloadFailed(CitizenLayer& figure) = 0;
    // Once per look-up: whether some part's art is missing.
    virtual void citizenImageShouldDownload(bool missing, CitizenLayer& figure) = 0;
};

// A resident as a paper doll of 50 × 70 points: a head layer, the shadow and
// a body layer, drawn from the part art of the record. A started figure
// walks its floor in steps of 20 to 119 points at 30 points a second, inside
// 60 to 220, and pauses 4 s when a step would leave that band; visitors walk
// off to the right, rise and fade. The art faces left; facing right mirrors
// the figure. Made in two steps: make_shared, then initWithCitizenInfo.
class CitizenLayer : public ui::Layer {
  public:
    static constexpr double kWidth = 50;
    static constexpr double kHeight = 70;
    static constexpr double kPause = 4.0;

    ~CitizenLayer() override;

    static std::shared_ptr<CitizenLayer> make(const OCCitizenInfoPtr& info,
                                              CitizenImageDowloadDelegate* delegate = nullptr);
    // Parts load themselves unless a delegate is given.
    void initWithCitizenInfo(const OCCitizenInfoPtr& info, CitizenImageDowloadDelegate* delegate = nullptr);

    // Shows that resident: the first time makes the head layer; the body
    // layer, if any, takes the record too.
    void setCitizenInfo(const OCCitizenInfoPtr& info);
    // Once: the shadow and the body layer; later calls only hand the record on.
    void addDownBody();
    void setLeft();
    void setRight();
    void setPositionX(double x);
    // A stopped figure starts walking; a walking one stops where it is.
    void start();
    void stop();
    // A visitor's walk-off: right for 13/3 s, up for 2 s, fade for 0.8 s, then gone.
    void walkAway();
    // Fetches the missing head and body art (for a delegate figure).
    void download();

    // What the part layers report.
    void headDownloadCallback(CitizenPartsLayer& layer, bool result);
    void bodyDownloadCallback(CitizenPartsLayer& layer, bool result);
    void shouldDownloadCallback(CitizenPartsLayer& layer, bool missing);

    const OCCitizenInfoPtr& citizenInfo() const { return citizenInfo_; }
    const std::shared_ptr<HeadLayer>& headLayer() const { return headLayer_; }
    const std::shared_ptr<BodyLayer>& bodyLayer() const { return bodyLayer_; }
    CitizenImageDowloadDelegate* dowloadDelegate() const { return dowloadDelegate_; }
    void setDowloadDelegate(CitizenImageDowloadDelegate* d) { dowloadDelegate_ = d; }
    const platform::Value& userInfo() const { return userInfo_; }
    void setUserInfo(platform::Value v) { userInfo_ = std::move(v); }
    // 10 for every part layer that answered, plus 1 for each that misses art.
    int shouldDownLoadFlag() const;
    int downloadCallbackFlag() const { return downloadCallbackFlag_; }
    double positionX() const { return positionX_; }
    bool isMoving() const { return isMoving_; }
    bool isStopped() const { return stop_; }
    bool isLeft() const { return isLeft_; }
    bool isVisitor() const { return isVisitor_; }
    int visitorStep() const { return visitorStep_; }
    bool hasDownBody() const { return hasDownBody_; }

    // Called when the walk-off ends, after the layer left its superlayer (the
    // view twin removes itself there).
    void setOnWalkedAway(std::function<void()> fn) { onWalkedAway_ = std::move(fn); }

  private:
    void move();
    void applyFacing();
    void stepEnded(bool finished);
    void visitorStepEnded(bool finished);
    bool sceneIsScrolling() const;
    // Both part layers finished a fetch: the delegate hears how it went.
    void downloadAnswered();

    OCCitizenInfoPtr citizenInfo_;
    bool isMoving_ = false;
    bool movePending_ = false; // a pause waits to end in a step
    bool stop_ = true;
    double positionX_ = 0;
    bool hasDownBody_ = false;
    std::shared_ptr<HeadLayer> headLayer_;
    std::shared_ptr<BodyLayer> bodyLayer_;
    bool isLeft_ = true;
    bool isVisitor_ = false;
    int visitorStep_ = 0;
    bool headComplete_ = false, bodyComplete_ = false;
    CitizenImageDowloadDelegate* dowloadDelegate_ = nullptr;
    platform::Value userInfo_;
    std::optional<bool> headMissing_, bodyMissing_;
    bool shouldDownloadTold_ = false;
    int downloadCallbackFlag_ = 0;
    std::function<void()> onWalkedAway_;
};
