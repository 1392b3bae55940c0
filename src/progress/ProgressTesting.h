#pragma once

// Forgets the process-wide state of the progress library (its managers'
// singletons). Tests only.
void resetProgressForTests();
