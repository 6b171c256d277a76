// The in-place sort used for learnt clauses and the help listing:
// selection sort below 16 elements, otherwise a quicksort that partitions
// around the middle element by scanning from both ends. Not stable; callers
// that depend on the order of ties depend on exactly this procedure.
#pragma once

namespace cdcl {

template <class T, class LessThan>
void selectionSort(T* array, int size, LessThan lessThan) {
  for (int i = 0; i < size - 1; i++) {
    int best = i;
    for (int j = i + 1; j < size; j++)
      if (lessThan(array[j], array[best])) best = j;
    T tmp = array[i];
    array[i] = array[best];
    array[best] = tmp;
  }
}

template <class T, class LessThan>
void sortWith(T* array, int size, LessThan lessThan) {
  if (size <= 15) {
    selectionSort(array, size, lessThan);
    return;
  }
  T pivot = array[size / 2];
  int i = -1;
  int j = size;
  for (;;) {
    do i++;
    while (lessThan(array[i], pivot));
    do j--;
    while (lessThan(pivot, array[j]));
    if (i >= j) break;
    T tmp = array[i];
    array[i] = array[j];
    array[j] = tmp;
  }
  sortWith(array, i, lessThan);
  sortWith(array + i, size - i, lessThan);
}

}  // namespace cdcl
