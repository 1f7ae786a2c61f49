Creator "ORLAN++ test fixture"
Version 1
graph
[
  directed 0
  node
  [
    id 0
    name "P1"
  ]
  node
  [
    id 1
    name "P2"
  ]
  node
  [
    id 2
    name "P3"
  ]
  node
  [
    id 3
    name "P4"
  ]
  node
  [
    id 4
    name "P5"
  ]
  node
  [
    id 5
    name "P6"
  ]
  node
  [
    id 6
    name "P7"
  ]
  node
  [
    id 7
    name "P8"
  ]
  edge
  [
    source 1
    target 0
  ]
  edge
  [
    source 2
    target 0
  ]
  edge
  [
    source 2
    target 1
  ]
  edge
  [
    source 3
    target 1
  ]
  edge
  [
    source 4
    target 2
  ]
  edge
  [
    source 4
    target 3
  ]
  edge
  [
    source 5
    target 3
  ]
  edge
  [
    source 6
    target 4
  ]
  edge
  [
    source 6
    target 5
  ]
  edge
  [
    source 7
    target 5
  ]
  edge
  [
    source 7
    target 6
  ]
  edge
  [
    source 7
    target 0
  ]
]
