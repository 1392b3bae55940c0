#pragma once

#include "model/BoxBase.h"

#include <string>

class FloorInfo;
class RichText;

// Finishes a build for gems (2008: one gem per started hour left), turns a
// finished build into its floor kind, and shows the model's passing tips.
class FloorFastBuildBox : public BoxBase<FloorFastBuildBox> {
  public:
    void showBox(FloorInfo* floorInfo);
    // Any button asks for the gems (the price is taken again now); type 2 is the close.
    void onEventHandle(int type, void* key, void* data) override;
    // The build becomes its floor kind; a finished warehouse fills the goods
    // by its storage at once. Replaces (deletes) the floor's object and record.
    static void buildComplete(FloorInfo* info);
    // A passing message (2003).
    static void showTip(const std::string& text);
    static void showRichTip(RichText* text);

    // The floor finished last.
    static inline int lastBuiltSysId = 0;
    static inline int lastBuiltFloorId = 0;

    void resetForTests();

  private:
    void fastBuild();

    int floorId = 0; // the record is looked up again: the build may finish meanwhile
    int gemsPrice = 0;
};
