/*
 * Converts a touch's window point into a view's coordinates layer by layer from the top down,
 * preferring the state held from the touch's start.
 */
#include "ui/Touch.h"

#include "ui/View.h"

#include <vector>

namespace ui {

Point Touch::locationInView(const View* view) const {
    if (view == nullptr) return point_;
    std::vector<const Layer*> chain;
    for (const Layer* l = &view->layer(); l->superlayer() != nullptr; l = l->superlayer())
        chain.push_back(l);
    Point p = point_;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Layer& layer = **it;
        // Held layers use their recorded state; an unheld view uses its touch state, else its
        // layer's own conversion.
        if (const Layer::State* held = hold_.find(&layer))
            p = held->convertFromSuperlayer(p);
        else if (const View* owner = layer.ownerView())
            p = owner->touchPointFromSuperview(p).value_or(layer.convertFromSuperlayer(p));
        else
            p = layer.convertFromSuperlayer(p);
    }
    return p;
}

} // namespace ui
