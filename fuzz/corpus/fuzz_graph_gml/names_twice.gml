graph [
 directed 1
 node [ id 1 name "X" label "LX" ]
 node [ id 2 label "" ]
 node [ id 3.5 label "X" ]
 edge [ source 1 target 2 ]
 edge [ source 2 target 2 ]
]
