/* Created by Sarnaby: search data */
sarnabySearchData(`/		.htm
line%E2%80%A8separator	Line\u2028separator	jd	11swsx
`);
