#pragma once

// Forgets the process-wide state of this library: the guide's step, its
// overlay and its pending first show (tests only).
void resetProgressForTests();
