#pragma once

#include "controller/OCCitizenInfo.h"

#include "ui/View.h"

#include <memory>
#include <string>

class BubbleView;
class CitizenLayer;

// A resident figure as a view (elevator visitors, panels): the same paper
// doll as CitizenLayer, whose parts always load themselves, with a speech
// bubble. Takes no touches. The doll is mirrored inside the view, so the
// bubble always reads the right way round.
class CitizenView : public ui::View {
  public:
    ~CitizenView() override;

    void init(const OCCitizenInfoPtr& info);
    void initWithCitizenInfo(const OCCitizenInfoPtr& info) { init(info); }

    void setCitizenInfo(const OCCitizenInfoPtr& info);
    void addDownBody();
    void setLeft();
    void setRight();
    void setPositionX(double x);
    void start();
    void stop();
    // Walks off to the right, rises, fades and removes the view.
    void walkAway();
    // Shows the text in a bubble above the head (or replaces the text of the
    // shown one) for `keepTime` seconds (3 when 0 or less).
    void speak(const std::string& text, double keepTime);
    void removeSpeak();

    const std::shared_ptr<CitizenLayer>& figure() const { return figure_; }
    const std::shared_ptr<BubbleView>& bubble() const { return bubble_; }
    const OCCitizenInfoPtr& citizenInfo() const;

  private:
    std::shared_ptr<CitizenLayer> figure_;
    std::shared_ptr<BubbleView> bubble_;
};
