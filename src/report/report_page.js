// SPDX-License-Identifier: MIT
// The script of an ORLAN++ report page: draws the progress charts, the conserved subnetwork
// (Cytoscape.js, fCoSE layout, one component at a time, the largest first and largest) and
// the alignment table from the data the page holds. Nothing is fetched.
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('orlan-data').textContent);
  var svgNS = 'http://www.w3.org/2000/svg';

  function el(tag, attrs, text) {
    var e = document.createElement(tag);
    for (var k in attrs || {}) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function svg(tag, attrs, text) {
    var e = document.createElementNS(svgNS, tag);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // ---- Progress charts --------------------------------------------------------------------

  // Round ticks (1, 2 or 5 times a power of ten) covering low..high in about n steps.
  function axis(low, high, n) {
    if (high <= low) {
      low -= 0.5;
      high += 0.5;
    }
    var raw = (high - low) / n, p = Math.pow(10, Math.floor(Math.log10(raw)));
    var step = raw / p <= 1 ? p : raw / p <= 2 ? 2 * p : raw / p <= 5 ? 5 * p : 10 * p;
    var from = Math.floor(low / step + 1e-9) * step, to = Math.ceil(high / step - 1e-9) * step;
    var decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
    var ticks = [];
    for (var v = from; v <= to + step / 2; v += step) ticks.push(v);
    return {low: from, high: to, ticks: ticks, decimals: decimals};
  }

  function chart(title, xName, yName, points) {
    var w = 560, h = 330, left = 70, right = 20, top = 36, bottom = 52;
    var box = svg('svg', {width: w, height: h, viewBox: '0 0 ' + w + ' ' + h, class: 'chart'});
    box.appendChild(svg('text', {x: 10, y: 20, class: 'chart-title'}, title));
    var xs = points.map(function (p) { return p[0]; });
    var ys = points.map(function (p) { return p[1]; });
    var xa = axis(0, Math.max.apply(null, xs.concat([1])), 5);
    var ya = axis(Math.min.apply(null, ys), Math.max.apply(null, ys), 4);
    function px(x) { return left + (x - xa.low) / (xa.high - xa.low) * (w - left - right); }
    function py(y) { return h - bottom - (y - ya.low) / (ya.high - ya.low) * (h - top - bottom); }
    box.appendChild(svg('rect', {x: left, y: top, width: w - left - right,
                                 height: h - top - bottom, class: 'frame'}));
    ya.ticks.forEach(function (v) {
      box.appendChild(svg('line', {x1: left, x2: w - right, y1: py(v), y2: py(v), class: 'grid'}));
      box.appendChild(svg('text', {x: left - 6, y: py(v) + 4, class: 'tick', 'text-anchor': 'end'},
                          v.toFixed(ya.decimals)));
    });
    xa.ticks.forEach(function (v) {
      box.appendChild(svg('text', {x: px(v), y: h - bottom + 17, class: 'tick',
                                   'text-anchor': 'middle'}, v.toFixed(xa.decimals)));
    });
    box.appendChild(svg('text', {x: (left + w - right) / 2, y: h - 12, class: 'axis-name',
                                 'text-anchor': 'middle'}, xName));
    box.appendChild(svg('text', {x: 16, y: (top + h - bottom) / 2, class: 'axis-name',
                                 'text-anchor': 'middle',
                                 transform: 'rotate(-90 16 ' + (top + h - bottom) / 2 + ')'},
                        yName));
    box.appendChild(svg('polyline', {class: 'curve', points: points.map(function (p) {
      return px(p[0]).toFixed(1) + ',' + py(p[1]).toFixed(1);
    }).join(' ')}));
    return box;
  }

  function drawCharts() {
    var area = document.getElementById('charts');
    if (!data.search) {
      area.appendChild(el('p', {}, 'No progress chart: this alignment was scored, not searched.'));
      return;
    }
    var y = 'best ' + data.plotted;
    if (data.search.length > 0)
      area.appendChild(chart('Search: best ' + data.plotted + ' per generation', 'generation',
                             y, data.search));
    if (data.refinement)
      area.appendChild(chart('Refinement: best ' + data.plotted + ' against time',
                             'seconds of refinement', y, data.refinement));
  }

  // ---- The alignment and the subnetwork's nodes -------------------------------------------

  // Each SIF node is "name1=name2" of an aligned pair.
  var pairOf = {};
  data.alignment.forEach(function (row) { pairOf[row[0] + '=' + row[1]] = row; });
  function split(name) {
    if (pairOf[name]) return pairOf[name];
    var at = name.indexOf('=');
    return at < 0 ? [name, ''] : [name.slice(0, at), name.slice(at + 1)];
  }
  var degree = data.nodes.map(function () { return 0; });
  data.edges.forEach(function (e) { degree[e[0]]++; degree[e[1]]++; });
  var degreeOf = {};  // conserved edges by "name1=name2"
  data.nodes.forEach(function (n, i) { degreeOf[n] = degree[i]; });
  var sameNames = data.alignment.some(function (row) { return row[0] === row[1]; });

  // ---- The conserved subnetwork -----------------------------------------------------------

  var cy = null;
  var components = [];

  function elements() {
    var order = degree.slice().sort(function (a, b) { return b - a; });
    var most = Math.max(1, order[0] || 1);
    var hubDegree = order[Math.min(order.length - 1, Math.max(9, Math.floor(order.length / 50)))];
    var out = data.nodes.map(function (name, i) {
      var pair = split(name);
      var same = pair[0] === pair[1];
      return {group: 'nodes', data: {
        id: 'n' + i, one: pair[0], two: pair[1], degree: degree[i],
        label: same ? pair[0] : pair[0] + ' \u2192 ' + pair[1],
        size: 7 + 23 * Math.sqrt(degree[i] / most)
      }, classes: (same && sameNames ? 'same' : 'other') +
                  (degree[i] >= hubDegree && degree[i] > 1 ? ' hub' : '')};
    });
    data.edges.forEach(function (e, k) {
      out.push({group: 'edges', data: {id: 'e' + k, source: 'n' + e[0], target: 'n' + e[1]}});
    });
    return out;
  }

  var style = [
    {selector: 'node', style: {
      width: 'data(size)', height: 'data(size)', 'background-color': '#3465a4',
      'border-width': 0.5, 'border-color': '#ffffff', label: '', 'font-size': 9,
      'min-zoomed-font-size': 7, color: '#222222', 'text-valign': 'top', 'text-margin-y': -2}},
    {selector: 'node.same', style: {'background-color': '#4e9a06'}},
    {selector: 'node.other', style: {'background-color': '#ce5c00'}},
    {selector: 'node.hub', style: {label: 'data(label)', 'font-size': 12, 'font-weight': 'bold',
                                   'text-outline-color': '#ffffff', 'text-outline-width': 2,
                                   'min-zoomed-font-size': 4, 'z-index': 5}},
    {selector: 'node:selected', style: {'border-width': 4, 'border-color': '#ef2929',
                                        label: 'data(label)', 'font-size': 14,
                                        'text-outline-color': '#ffffff',
                                        'text-outline-width': 2, 'z-index': 10}},
    {selector: 'edge', style: {width: 1, 'line-color': '#9a9a9a', opacity: 0.7,
                               'curve-style': 'haystack'}}
  ];

  // Lays out each component on its own, then places them in rows: the largest first and
  // largest, each given room in proportion to the square root of its node count.
  function layOut() {
    components = cy.elements().components().sort(function (a, b) {
      return b.nodes().length - a.nodes().length || b.edges().length - a.edges().length;
    });
    var spacing = 42;
    var boxes = components.map(function (c) {
      var n = c.nodes().length;
      if (n >= 4) {
        c.layout({name: 'fcose', animate: false, fit: false, randomize: true,
                  quality: 'default', nodeRepulsion: 6000, idealEdgeLength: 45,
                  nodeSeparation: 60, packComponents: false}).run();
      } else {
        c.nodes().forEach(function (v, k) { v.position({x: k * spacing, y: (k % 2) * 20}); });
      }
      var b = c.nodes().boundingBox();
      return {c: c, x1: b.x1, y1: b.y1, w: Math.max(b.w, 1), h: Math.max(b.h, 1)};
    });
    var total = 0;
    boxes.forEach(function (b) { total += (b.w + spacing) * (b.h + spacing); });
    var rowWidth = Math.max(boxes.length ? boxes[0].w : 0, Math.sqrt(total) * 1.2);
    var x = 0, y = 0, rowHeight = 0;
    boxes.forEach(function (b) {
      if (x > 0 && x + b.w > rowWidth) {
        x = 0;
        y += rowHeight + spacing;
        rowHeight = 0;
      }
      var dx = x - b.x1, dy = y - b.y1;
      b.c.nodes().positions(function (v) {
        var p = v.position();
        return {x: p.x + dx, y: p.y + dy};
      });
      x += b.w + spacing;
      rowHeight = Math.max(rowHeight, b.h);
    });
  }

  function legend() {
    var box = document.getElementById('legend');
    function entry(colour, text) {
      var row = el('div', {class: 'legend-row'});
      row.appendChild(el('span', {class: 'swatch', style: 'background:' + colour}));
      row.appendChild(document.createTextNode(text));
      box.appendChild(row);
    }
    box.appendChild(el('div', {class: 'legend-title'}, 'Legend'));
    if (sameNames) {
      entry('#4e9a06', 'pair of proteins of the same name');
      entry('#ce5c00', 'pair of proteins of different names');
    } else {
      entry('#3465a4', 'aligned pair of proteins');
    }
    box.appendChild(el('div', {class: 'legend-row'},
                       'Line: an edge of both networks between two aligned pairs.'));
    box.appendChild(el('div', {class: 'legend-row'},
                       'Size: conserved edges of the pair. Hubs are labelled; ' +
                       'zoom in for the other names.'));
  }

  function tools() {
    var bar = document.getElementById('graph-tools');
    var search = el('input', {id: 'find', type: 'search', list: 'proteins',
                              placeholder: 'Find a protein of either network'});
    var list = el('datalist', {id: 'proteins'});
    var names = {};
    data.alignment.forEach(function (row) { names[row[0]] = 1; names[row[1]] = 1; });
    Object.keys(names).sort().forEach(function (n) { list.appendChild(el('option', {value: n})); });
    var pick = el('select', {id: 'component'});
    pick.appendChild(el('option', {value: 'all'}, 'Whole subnetwork'));
    components.slice(0, 30).forEach(function (c, k) {
      pick.appendChild(el('option', {value: String(k)}, 'Component ' + (k + 1) + ': ' +
                          c.nodes().length + ' nodes, ' + c.edges().length + ' edges'));
    });
    var fit = el('button', {type: 'button', id: 'fit'}, 'Fit');
    bar.appendChild(search);
    bar.appendChild(list);
    bar.appendChild(el('label', {for: 'component'}, 'Show '));
    bar.appendChild(pick);
    bar.appendChild(fit);
    search.addEventListener('change', function () { find(search.value.trim()); });
    pick.addEventListener('change', function () { show(pick.value); });
    fit.addEventListener('click', function () { show(pick.value); });
  }

  function show(which) {
    if (which === 'all') cy.fit(undefined, 20);
    else cy.fit(components[Number(which)], 30);
  }

  // Finds a protein of either network: its partner, its conserved edges, and its node.
  function find(name) {
    var said = document.getElementById('found');
    if (!name) {
      said.textContent = '';
      return;
    }
    var hits = data.alignment.filter(function (row) { return row[0] === name || row[1] === name; });
    if (hits.length === 0) {
      said.textContent = name + ' is not aligned (no such protein in the alignment).';
      return;
    }
    var lines = hits.map(function (row) {
      var key = row[0] + '=' + row[1];
      var d = degreeOf[key];
      return row[0] + ' (Network 1) is aligned to ' + row[1] + ' (Network 2): ' +
             (d === undefined ? 'no conserved edge.' : d + ' conserved edge' + (d === 1 ? '.' : 's.'));
    });
    said.textContent = lines.join(' ');
    cy.nodes().unselect();
    var index = data.nodes.indexOf(hits[0][0] + '=' + hits[0][1]);
    if (index >= 0) {
      var node = cy.getElementById('n' + index);
      node.select();
      cy.animate({center: {eles: node}, zoom: Math.max(cy.zoom(), 1.5)}, {duration: 300});
    }
  }

  function drawGraph() {
    var status = el('p', {id: 'graph-status'});
    document.getElementById('network').insertBefore(status, document.getElementById('graph-tools'));
    if (data.nodes.length === 0) {
      status.textContent = 'No edge is conserved: there is no subnetwork to draw.';
      document.getElementById('graph-area').style.display = 'none';
      return;
    }
    status.textContent = 'Laying out ' + data.nodes.length + ' nodes\u2026';
    cytoscape.use(cytoscapeFcose);
    cy = cytoscape({container: document.getElementById('graph'), elements: elements(),
                    style: style, layout: {name: 'preset'},
                    minZoom: 0.02, maxZoom: 8, textureOnViewport: true,
                    hideEdgesOnViewport: data.edges.length > 4000});
    layOut();
    show(components.length > 1 && components[0].nodes().length >= 0.5 * data.nodes.length
             ? '0' : 'all');
    tools();
    if (components.length > 1 && components[0].nodes().length >= 0.5 * data.nodes.length)
      document.getElementById('component').value = '0';
    legend();
    var drawnNodes = cy.nodes().length, drawnEdges = cy.edges().length;
    status.dataset.nodes = drawnNodes;
    status.dataset.edges = drawnEdges;
    status.dataset.components = components.length;
    status.textContent = 'Drawn: ' + drawnNodes + ' nodes (aligned pairs) and ' + drawnEdges +
                         ' conserved edges in ' + components.length + ' component' +
                         (components.length === 1 ? '' : 's') +
                         '. Scroll to zoom, drag to pan, click a node for its names.';
    cy.on('tap', 'node', function (evt) {
      var d = evt.target.data();
      document.getElementById('found').textContent = d.one + ' (Network 1) is aligned to ' +
          d.two + ' (Network 2): ' + d.degree + ' conserved edge' + (d.degree === 1 ? '.' : 's.');
    });
  }

  // ---- The alignment table ----------------------------------------------------------------

  var shownRows = 1000;
  var columns = [
    {name: 'Network 1 protein', value: function (r) { return r[0]; }},
    {name: 'Network 2 protein', value: function (r) { return r[1]; }},
    {name: 'Same name', value: function (r) { return r[0] === r[1] ? 'yes' : 'no'; }},
    {name: 'Conserved edges', value: function (r) { return degreeOf[r[0] + '=' + r[1]] || 0; }}
  ];
  var sortBy = -1, ascending = true;

  function drawTable() {
    var bar = document.getElementById('table-tools');
    var filter = el('input', {id: 'filter', type: 'search', placeholder: 'Filter by name'});
    var count = el('span', {id: 'table-count'});
    bar.appendChild(filter);
    bar.appendChild(count);
    var table = el('table', {id: 'alignment-table'});
    var head = el('tr');
    columns.forEach(function (c, k) {
      var th = el('th', {title: 'Sort'}, c.name);
      th.addEventListener('click', function () {
        ascending = sortBy === k ? !ascending : k !== 3;
        sortBy = k;
        fill();
      });
      head.appendChild(th);
    });
    var thead = el('thead');
    thead.appendChild(head);
    table.appendChild(thead);
    var body = el('tbody');
    table.appendChild(body);
    document.getElementById('table-area').appendChild(table);

    function fill() {
      var word = filter.value.trim().toLowerCase();
      var rows = data.alignment.filter(function (r) {
        return !word || r[0].toLowerCase().indexOf(word) >= 0 ||
               r[1].toLowerCase().indexOf(word) >= 0;
      });
      if (sortBy >= 0) {
        var get = columns[sortBy].value;
        rows.sort(function (a, b) {
          var x = get(a), y = get(b);
          var order = x < y ? -1 : x > y ? 1 : 0;
          return ascending ? order : -order;
        });
      }
      head.childNodes.forEach(function (th, k) {
        th.className = k === sortBy ? (ascending ? 'up' : 'down') : '';
      });
      body.textContent = '';
      rows.slice(0, shownRows).forEach(function (r) {
        var tr = el('tr');
        columns.forEach(function (c) { tr.appendChild(el('td', {}, String(c.value(r)))); });
        body.appendChild(tr);
      });
      count.textContent = rows.length > shownRows
          ? ' ' + rows.length + ' pairs; the first ' + shownRows + ' shown (filter to find others)'
          : ' ' + rows.length + ' pair' + (rows.length === 1 ? '' : 's');
    }
    filter.addEventListener('input', fill);
    fill();
  }

  drawCharts();
  drawTable();
  // The layout can take a few seconds: the page is shown first.
  setTimeout(function () {
    drawGraph();
    document.body.dataset.drawn = 'yes';
  }, 0);
})();
