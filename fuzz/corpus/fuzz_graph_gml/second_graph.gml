graph [
 node [ id 1 label "a" ]
]
graph [
 node [ id 1 label "b" ]
]
