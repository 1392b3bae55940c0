#pragma once

class CitizenInfo;
class FloorInfo;

// The steps the resident list and the shop list share when a resident takes
// or leaves a staff position: the shop and house floor objects are told, so
// that the figures move with the resident.
namespace StaffMoves {

// A staff position's shop, as the 1008 record names it (0, 0 for none).
struct Job {
    int sysId = 0;
    int floorNum = 0;
};

// The shop floor (type 6) with that id, or nullptr.
FloorInfo* shopFloor(int floorId);
// The resident works in a shop that is selling.
bool isSelling(const CitizenInfo& resident);
// Whoever holds the position leaves it and is shown at home again.
void sendHolderHome(FloorInfo& shop, int position);
// The resident's job ends (its shop lets it go), or, without a job, its
// figure leaves its home floor. Returns the job it had.
Job endJob(CitizenInfo& resident);
// The resident's figure at home again.
void showAtHome(CitizenInfo& resident);
// The shop takes the resident at the position.
void hire(FloorInfo& shop, int citizenId, int position);
// Behaviour record 1008 of a staff change.
void writeRecord(const CitizenInfo& resident, Job oldJob, Job newJob);

} // namespace StaffMoves
