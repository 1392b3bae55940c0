#pragma once

#include "model/BoxBase.h"
#include "model/EventHouseInfoType.h"
#include "model/HouseRef.h"

#include <vector>

class BedInfo;
class FloorInfo;

// The house panel (2004): its beds, residents and rent advertisement.
//
// Buttons (type 1, key -> number): 1 .. beds a bed (by its state: applicants
// waiting, an empty bed to advertise, a resident's card), 10 rebuild. While
// an advertisement of the shown house runs, the box watches it every second.
class HouseInfoBox : public BoxBase<HouseInfoBox> {
  public:
    void showBox(int floorId);
    // Shows the open panel again after a change of the house.
    void refresh();
    void close();
    // Type 2: the panel closed; type 1: a button.
    void onEventHandle(int type, void* key, void* data) override;
    // Once the advertisement has ended: the applicants wait, the panel shows them.
    void onTimerHandle() override;

    // The panel's rows for a house.
    static std::vector<EventHouseInfoType> makeRows(const BedInfo& beds);

    // The box is a timer listener.
    static inline bool hireTimerOn = false;
    // "vip.wav" has been played for the applicants now waiting; set by the
    // house floor and this box, cleared after a hire.
    static inline bool applicantsSoundPlayed = false;

    void resetForTests();

  private:
    // A running advertisement starts the watch; an ended one lets its applicants wait.
    void checkAdvertisement(BedInfo& beds);
    void post(bool refreshing);
    void onBed(int index);
    void rebuild();
    void stopTimer();

    HouseRef floorInfo; // the house shown
};
